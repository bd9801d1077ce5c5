/*
 * Takes a TempDir through its whole life inside another TempDir, once removed and once kept, and
 * checks the exception a missing parent causes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace roulette {

namespace {

TEST(TempDirTest, GoesWithItsFilesUnlessKeptAndIsNamedUnderItsParent) {
    TempDir parent;
    for (bool kept : {false, true}) {
        std::filesystem::path made;
        {
            // The inner block ends run before the checks, which then use the copied path. A kept
            // directory still goes when parent removes its whole tree.
            TempDir run(parent.path(), "roulette-load");
            made = run.path();
            std::ofstream(made / "server.log") << "written";
            if (kept) {
                run.keep();
            }
        }
        EXPECT_EQ(made.parent_path(), parent.path());
        EXPECT_TRUE(made.filename().string().starts_with("roulette-load-")) << made;
        EXPECT_EQ(std::filesystem::exists(made / "server.log"), kept) << made;
    }
}

TEST(TempDirTest, AParentThatIsNotThereIsNamedInTheFailure) {
    try {
        TempDir run("/nonexistent/roulette", "roulette-load");
        FAIL() << "made " << run.path();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/roulette"), std::string::npos);
    }
}

}  // namespace

}  // namespace roulette
