// Writes the table picture drawn from the table geometry, with its texts as outlines.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "FreeTypeOutliner.h"
#include "art/TableArt.h"
#include "table/TableGeometry.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the roulette table picture from the table geometry"};
    std::string output = std::string(ROULETTE_ASSET_DIR) + "/art/table.svg";
    std::string font = "DejaVu Serif:bold";
    app.add_option("-o,--output", output, "SVG file to write");
    app.add_option("--font", font, "fontconfig pattern of the lettering");
    // On bad arguments or a help request this macro prints the message and returns from main.
    CLI11_PARSE(app, argc, argv);
    try {
        const roulette::FreeTypeOutliner letters(roulette::FreeTypeOutliner::findFont(font));
        // The picture is complete before the output is opened, so a font that cannot be found or
        // read leaves an existing file untouched.
        const std::string svg = roulette::TableArt::svg(roulette::TableGeometry{}, letters);
        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file << svg;
        // Flushing pushes buffered data out so that a write error shows here; a failed open is
        // caught too, since the stream is then already in a failed state.
        if (!file.flush()) {
            std::cerr << output << ": cannot write\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    std::cout << output << "\n";
    return 0;
}
