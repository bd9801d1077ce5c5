#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "server/http/WebRoot.h"
#include "server/support/RawConnection.h"
#include "server/support/TestServer.h"
#include "support/TempDir.h"

namespace roulette::server::test {
namespace {

namespace fs = std::filesystem;

const std::string kPage =
    "<!doctype html><title>Roulette</title><script src=\"roulette.js\"></script>" +
    std::string(400, ' ') + "<canvas id=\"canvas\"></canvas>";
const std::string kScript = "console.log('roulette');\n";

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Text that compresses about as well as a wasm module: words from a small vocabulary in a
// random order, so that a fault in any part of a long reply shows.
std::string compressible(std::size_t size) {
    static const char* const kWords[] = {"local.get ", "i32.add ",  "call $f", "end\n",
                                         "br_if 0 ",   "i64.load ", "drop ",   "(func "};
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) {
        text += kWords[random() % std::size(kWords)];
    }
    text.resize(size);
    return text;
}

std::string gunzipped(const std::string& packed) {
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    std::string bytes(packed.size() * 20 + 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    int result = inflate(&stream, Z_FINISH);
    bytes.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? bytes : "not gzip";
}

std::string statusLine(const std::optional<std::string>& response) {
    return response ? response->substr(0, response->find("\r\n")) : "no response";
}

std::string bodyOf(const std::optional<std::string>& response) {
    return response ? response->substr(response->find("\r\n\r\n") + 4) : "";
}

// The value of the header in the response's head; "-" when it has none.
std::string headerOf(const std::optional<std::string>& response, const std::string& name) {
    if (!response) {
        return "-";
    }
    std::string head = response->substr(0, response->find("\r\n\r\n") + 2);
    std::size_t line = head.find("\r\n" + name + ": ");
    if (line == std::string::npos) {
        return "-";
    }
    std::size_t value = line + name.size() + 4;
    return head.substr(value, head.find("\r\n", value) - value);
}

std::string request(const std::string& method, const std::string& target,
                    const std::string& headers = "") {
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
           (method == "POST" ? "Content-Length: 0\r\n" : "") + "\r\n";
}

// A web root as the web build lays it out, in a folder beside a file that must stay out of
// reach.
class WebFiles : public ::testing::Test {
  protected:
    WebFiles() {
        write(root() / "index.html", kPage);
        write(root() / "roulette.js", kScript + std::string(2000, ' '));
        write(root() / "roulette.js.br", "brotli bytes");
        write(root() / "roulette.0123abcd.wasm", wasm_);
        write(root() / "roulette.data", compressible(50'000));
        write(root() / "icon.png", std::string(3000, 'p'));
        write(root() / "manifest.webmanifest", "{\"name\":\"Roulette\"}");
        write(root() / "sub" / "index.html", kPage);
        write(root() / ".hidden", "hidden");
        write(folder_.path() / "secret.txt", "secret");
    }

    fs::path root() const { return folder_.path() / "web"; }
    TestServer::Tweak serving() const {
        return [root = root()](ServerConfig& config) { config.webRoot = root.string(); };
    }

    TempDir folder_;
    const std::string wasm_ = compressible(3'000'000);
};

struct Served {
    std::string method;
    std::string target;
    std::string headers;
    std::string status;
    std::string type;
    std::string encoding;
    std::string cacheControl;
    std::string vary;
};

void PrintTo(const Served& served, std::ostream* out) {
    *out << served.method << " " << served.target << " " << served.headers;
}

class ServedFiles : public WebFiles, public ::testing::WithParamInterface<Served> {};

TEST_P(ServedFiles, comeWithTheirTypeEncodingAndCaching) {
    TestServer server(serving());
    RawConnection connection(server.port());
    const Served& served = GetParam();
    ASSERT_TRUE(connection.send(request(served.method, served.target, served.headers)));
    auto response = connection.response();
    EXPECT_EQ(statusLine(response), "HTTP/1.1 " + served.status);
    EXPECT_EQ(headerOf(response, "Content-Type"), served.type);
    EXPECT_EQ(headerOf(response, "Content-Encoding"), served.encoding);
    EXPECT_EQ(headerOf(response, "Cache-Control"), served.cacheControl);
    EXPECT_EQ(headerOf(response, "Vary"), served.vary);
    if (served.type != "application/json; charset=utf-8") {
        EXPECT_EQ(headerOf(response, "X-Content-Type-Options"), "nosniff");
    }
    EXPECT_EQ(headerOf(response, "ETag") != "-", served.status == "200 OK");
}

const std::string kJson = "application/json; charset=utf-8";
const std::string kHtml = "text/html; charset=utf-8";
const std::string kText = "text/plain; charset=utf-8";
const std::string kJs = "text/javascript; charset=utf-8";
const std::string kGzip = "Accept-Encoding: gzip, deflate\r\n";
const std::string kImmutable = "public, max-age=31536000, immutable";
const std::string kNotFound = "404 Not Found";
const std::string kVary = "Accept-Encoding";

INSTANTIATE_TEST_SUITE_P(
    Paths, ServedFiles,
    ::testing::Values(
        Served{"GET", "/", "", "200 OK", kHtml, "-", "no-cache", kVary},
        Served{"GET", "/", kGzip, "200 OK", kHtml, "gzip", "no-cache", kVary},
        Served{"GET", "/index.html?v=2", "", "200 OK", kHtml, "-", "no-cache", kVary},
        Served{"GET", "/sub/", "", "200 OK", kHtml, "-", "no-cache", kVary},
        Served{"GET", "/roulette.js", kGzip, "200 OK", kJs, "gzip", "no-cache", kVary},
        Served{"GET", "/roulette.js", "Accept-Encoding: gzip, br\r\n", "200 OK", kJs, "br",
               "no-cache", kVary},
        Served{"GET", "/roulette.js", "Accept-Encoding: gzip;q=0, br;q=0\r\n", "200 OK", kJs, "-",
               "no-cache", kVary},
        Served{"GET", "/roulette.0123abcd.wasm", kGzip, "200 OK", "application/wasm", "gzip",
               kImmutable, kVary},
        Served{"GET", "/roulette.data", kGzip, "200 OK", "application/octet-stream", "gzip",
               "no-cache", kVary},
        Served{"GET", "/icon.png", kGzip, "200 OK", "image/png", "-", "no-cache", "-"},
        Served{"GET", "/manifest.webmanifest", "", "200 OK", "application/manifest+json", "-",
               "no-cache", "-"},
        Served{"GET", "/missing.js", kGzip, kNotFound, kText, "-", "-", "-"},
        // Endpoints stay POST-only, and files are only read.
        Served{"GET", "/roulette/login.php", "", kNotFound, kJson, "-", "-", "-"},
        Served{"HEAD", "/roulette/flashreader/roulette_read.php", "", kNotFound, kJson, "-", "-",
               "-"},
        Served{"POST", "/index.html", "", kNotFound, kJson, "-", "-", "-"},
        Served{"PUT", "/index.html", "", kNotFound, kJson, "-", "-", "-"},
        Served{"DELETE", "/roulette.js", "", kNotFound, kJson, "-", "-", "-"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class Traversals : public WebFiles, public ::testing::WithParamInterface<std::string> {};

TEST_P(Traversals, reachNoFileOutsideTheTable) {
    TestServer server(serving());
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send(request("GET", GetParam())));
    auto response = connection.response();
    EXPECT_EQ(statusLine(response), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(bodyOf(response), "There is no such file.\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, Traversals,
                         ::testing::Values("/../secret.txt", "/%2e%2e/secret.txt",
                                           "/..%2fsecret.txt", "/sub/../../secret.txt",
                                           "/sub/%2e%2e/index.html", "//index.html",
                                           "/sub//index.html", "/index.html%00",
                                           "/index.html%00.png", "/sub%5cindex.html",
                                           "/sub\\index.html", "/..\\secret.txt", "/.hidden",
                                           "/%2fetc/passwd", "/etc/passwd", "/index.html/",
                                           "/INDEX.HTML", "/roulette.js.br"),
                         [](const auto& info) { return "target" + std::to_string(info.index); });

TEST_F(WebFiles, answerAConditionalGetWithNotModifiedForTheRepresentationHeld) {
    TestServer server(serving());
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send(request("GET", "/roulette.js")));
    auto plain = connection.response();
    ASSERT_TRUE(connection.send(request("GET", "/roulette.js", kGzip)));
    auto packed = connection.response();
    const std::string plainTag = headerOf(plain, "ETag");
    const std::string packedTag = headerOf(packed, "ETag");
    EXPECT_EQ(plainTag.front(), '"');
    EXPECT_NE(plainTag, packedTag);

    for (const auto& [validators, coding, status] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {plainTag, "", "304 Not Modified"},
             {"W/" + plainTag, "", "304 Not Modified"},
             {"\"other\", " + packedTag, kGzip, "304 Not Modified"},
             {"*", "", "304 Not Modified"},
             {packedTag, "", "200 OK"},
             {plainTag, kGzip, "200 OK"},
             {"\"other\"", "", "200 OK"}}) {
        ASSERT_TRUE(connection.send(
            request("GET", "/roulette.js", coding + "If-None-Match: " + validators + "\r\n")));
        auto response = connection.response();
        EXPECT_EQ(statusLine(response), "HTTP/1.1 " + status) << validators << " " << coding;
        EXPECT_EQ(headerOf(response, "Cache-Control"), "no-cache");
        EXPECT_EQ(headerOf(response, "Vary"), kVary);
        EXPECT_EQ(headerOf(response, "ETag"), coding.empty() ? plainTag : packedTag);
        EXPECT_EQ(bodyOf(response),
                  status == "200 OK" ? bodyOf(coding.empty() ? plain : packed) : "");
    }
}

TEST_F(WebFiles, answerHeadWithTheHeadersOfGetAndNoBody) {
    TestServer server(serving());
    RawConnection connection(server.port());
    for (const std::string& coding : {std::string(), kGzip}) {
        ASSERT_TRUE(connection.send(request("GET", "/roulette.0123abcd.wasm", coding)));
        auto get = connection.response();
        ASSERT_TRUE(connection.send(request("HEAD", "/roulette.0123abcd.wasm", coding)));
        auto head = connection.head();
        ASSERT_TRUE(head);
        EXPECT_EQ(*head, get->substr(0, head->size()));
        EXPECT_EQ(headerOf(head, "Content-Length"), std::to_string(bodyOf(get).size()));
    }
    ASSERT_TRUE(connection.send(request("HEAD", "/missing")));
    EXPECT_EQ(statusLine(connection.head()), "HTTP/1.1 404 Not Found");
    // Had HEAD sent a body, its first bytes would be read here instead of the next reply.
    ASSERT_TRUE(connection.send(request("GET", "/index.html")));
    auto next = connection.response();
    EXPECT_EQ(statusLine(next), "HTTP/1.1 200 OK");
    EXPECT_EQ(bodyOf(next), kPage);
}

TEST_F(WebFiles, arriveWholeOverOneKeptConnectionInEveryEncoding) {
    TestServer server(serving());
    RawConnection connection(server.port());
    // Sent at once, so that the replies fill the socket and go out in many pieces.
    std::string requests;
    for (int round = 0; round < 4; ++round) {
        requests += request("GET", "/roulette.0123abcd.wasm") +
                    request("GET", "/roulette.0123abcd.wasm", kGzip);
    }
    ASSERT_TRUE(
        connection.send(requests + request("GET", "/roulette.js", "Accept-Encoding: br\r\n")));
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(bodyOf(connection.response()), wasm_);
        auto packed = bodyOf(connection.response());
        EXPECT_LT(packed.size(), wasm_.size() / 2);
        EXPECT_EQ(gunzipped(packed), wasm_);
    }
    EXPECT_EQ(bodyOf(connection.response()), "brotli bytes");
}

TEST_F(WebFiles, carryThePageSecurityHeadersOnThePageOnly) {
    TestServer server(serving());
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send(request("GET", "/")));
    auto page = connection.response();
    EXPECT_EQ(headerOf(page, "Content-Security-Policy"),
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; "
              "base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
    EXPECT_EQ(headerOf(page, "Referrer-Policy"), "no-referrer");
    EXPECT_EQ(headerOf(page, "X-Frame-Options"), "DENY");
    ASSERT_TRUE(connection.send(request("GET", "/roulette.js")));
    EXPECT_EQ(headerOf(connection.response(), "Content-Security-Policy"), "-");
}

TEST_F(WebFiles, areServedUnderTheBasePathBesideTheEndpoints) {
    TestServer server([this](ServerConfig& config) {
        config.webRoot = root().string();
        config.basePath = "/game/";
    });
    RawConnection connection(server.port());
    ASSERT_TRUE(connection.send(request("GET", "/game/")));
    EXPECT_EQ(bodyOf(connection.response()), kPage);
    ASSERT_TRUE(connection.send(request("GET", "/index.html")));
    EXPECT_EQ(headerOf(connection.response(), "Content-Type"), kJson);
    ASSERT_TRUE(connection.send(request("GET", "/game/roulette/login.php")));
    EXPECT_EQ(headerOf(connection.response(), "Content-Type"), kJson);
}

TEST(NoWebRoot, answersGetAsBeforeWithTheJsonNotFound) {
    TestServer server;
    RawConnection connection(server.port());
    for (std::string target : {"/", "/index.html", "/roulette/login.php"}) {
        ASSERT_TRUE(connection.send(request("GET", target)));
        auto response = connection.response();
        EXPECT_EQ(statusLine(response), "HTTP/1.1 404 Not Found");
        EXPECT_EQ(nlohmann::json::parse(bodyOf(response))["Msg"], "There is no such endpoint.");
    }
}

TEST_F(WebFiles, followLinksThatStayInsideTheRoot) {
    fs::create_symlink("index.html", root() / "start.html");
    fs::create_directory_symlink("sub", root() / "folder");
    WebRoot files(root(), WebRoot::kDefaultMaxBytes);
    ASSERT_NE(files.find("start.html"), nullptr);
    EXPECT_EQ(*files.find("start.html")->identity.bytes, kPage);
    EXPECT_EQ(files.find("folder/index.html"), nullptr);
    EXPECT_EQ(files.find(".hidden"), nullptr);
    EXPECT_EQ(files.find("roulette.js.br"), nullptr);
}

struct Unusable {
    std::string name;
    std::function<void(const fs::path& root, const fs::path& outside)> make;
    std::size_t maxBytes;
    std::string said;
};

class UnusableRoots : public WebFiles, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableRoots, stopTheServerFromStartingWithTheReason) {
    GetParam().make(root(), folder_.path());
    try {
        WebRoot files(root(), GetParam().maxBytes);
        FAIL() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().said), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableRoots,
    ::testing::Values(
        Unusable{"LinkToAFileOutside",
                 [](const fs::path& root, const fs::path& outside) {
                     fs::create_symlink(outside / "secret.txt", root / "sub" / "secret.txt");
                 },
                 WebRoot::kDefaultMaxBytes, "secret.txt is a link out of the web root"},
        Unusable{"LinkUpward",
                 [](const fs::path& root, const fs::path&) {
                     fs::create_symlink("../secret.txt", root / "up.txt");
                 },
                 WebRoot::kDefaultMaxBytes, "up.txt is a link out of the web root"},
        Unusable{"LinkToAFolderOutside",
                 [](const fs::path& root, const fs::path& outside) {
                     fs::create_directory_symlink(outside, root / "up");
                 },
                 WebRoot::kDefaultMaxBytes, "up is a link out of the web root"},
        Unusable{"TooLarge", [](const fs::path&, const fs::path&) {}, std::size_t{2} << 20,
                 "holds more than 2 MiB"},
        Unusable{"NotAFolder", [](const fs::path& root, const fs::path&) { fs::remove_all(root); },
                 WebRoot::kDefaultMaxBytes, "is not a folder"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace roulette::server::test
