/*
 * Checks the decoding of pictures carried as base64 text, going both ways: a small known image is
 * saved as PNG, optionally compressed, encoded to base64 and handed to the decoder, whose pixels
 * must match the start. The helpers run in that order: checker, pngOf, compress, base64. The
 * failure test damages the same chain at different stages and uses a log capture to check that a
 * bad payload gives an empty image and a single log line.
 */
#include "stage/particles/EmbeddedImage.h"
#include "stage/util/LogCapture.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <iterator>
#include <zlib.h>

namespace stage {
namespace {

// Packs three bytes into 24 bits and writes them as four 6-bit letters; a short last group is
// filled with '='. The single byte 'M' (0x4D) gives n = 0x4D0000, indices 19 and 16, so "TQ==".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = bytes[i] << 16;
        if (i + 1 < bytes.size())
            n |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size())
            n |= bytes[i + 2];
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
        // Nineteen groups make 76 characters, and the break makes 77, so the remainder is 76 again
        // at the end of each full line. The break counts towards out.size(), hence 77 and not 76.
        if (out.size() % 77 == 76)
            out += '\n'; // exporters wrap lines
    }
    return out;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, bool gzip) {
    z_stream s{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper; plain 15 writes a zlib one.
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&s, bytes.size()) + 32);
    s.next_in = const_cast<Bytef*>(bytes.data());
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    // A single call with Z_FINISH returns Z_STREAM_END only if the output fits, which is why the
    // buffer is sized from deflateBound. total_out then trims it to the bytes written.
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::vector<std::uint8_t> pngOf(const Image& image) {
    // one file per test process: ctest runs this file's tests side by side
    const std::string path = testing::TempDir() + "embedded_image_test_" + std::to_string(::getpid()) + ".png";
    EXPECT_TRUE(image.savePng(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return bytes;
}

Image checker() {
    Image image;
    image.width = 4;
    image.height = 3;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Neighbours alternate between pure blue (v = 0) and pure red (v = 255), so swapped
            // channels or shifted rows would show up.
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            image.rgba.insert(image.rgba.end(), {v, 0, static_cast<std::uint8_t>(255 - v), 255});
        }
    }
    return image;
}

TEST(EmbeddedImageTest, Base64DecodesPaddingAndSkipsLineBreaks) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {{"", ""},        {"TQ==", "M"},           {"TWE=", "Ma"},
                          {"TWFu", "Man"}, {"TWFu\nTWE=", "ManMa"}, {"TW Fu", "Man"}};
    for (const Case& c : cases) {
        const auto out = EmbeddedImage::decodeBase64(c.text);
        ASSERT_TRUE(out.has_value()) << c.text;
        EXPECT_EQ(std::string(out->begin(), out->end()), c.bytes) << c.text;
    }
    // Refused in turn: a lone letter holding just 6 bits, a character outside the alphabet, data
    // after padding, and one '=' too many.
    for (const char* bad : {"T", "TW*u", "TQ==TQ==", "TQ==="}) {
        EXPECT_FALSE(EmbeddedImage::decodeBase64(bad).has_value()) << bad;
    }
}

TEST(EmbeddedImageTest, DecodesGzipZlibAndPlainPng) {
    const Image source = checker();
    const auto png = pngOf(source);
    for (const auto& payload : {compress(png, true), compress(png, false), png}) {
        const Image image = EmbeddedImage::decode(base64(payload), "particles/test.plist");
        ASSERT_EQ(image.width, 4);
        ASSERT_EQ(image.height, 3);
        ASSERT_EQ(image.rgba.size(), source.rgba.size());
        if (image.premultiplied) {
            EXPECT_EQ(image.rgba[4], 255); // opaque, so premultiplying changes nothing
        } else {
            EXPECT_EQ(image.rgba, source.rgba);
        }
    }
}

TEST(EmbeddedImageTest, CorruptDataLogsOneLineNamingTheFileAndYieldsNothing) {
    const auto gz = compress(pngOf(checker()), true);
    std::vector<std::uint8_t> truncated(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(gz.size() / 2));
    std::vector<std::uint8_t> garbled = gz;
    // The fixed gzip header is 10 bytes long. Starting after it keeps the payload recognisable as
    // gzip, so the damage is met while unpacking.
    for (std::size_t i = 10; i < garbled.size(); i += 3)
        garbled[i] ^= 0x5A;
    // The last text is valid base64, but its five bytes are neither gzip, zlib nor PNG.
    for (const std::string& text :
         {std::string("not base64!"), base64(truncated), base64(garbled), base64({1, 2, 3, 4, 5})}) {
        LogCapture capture;
        const Image image = EmbeddedImage::decode(text, "particles/broken.plist");
        EXPECT_TRUE(image.empty());
        ASSERT_EQ(capture.lines().size(), 1u) << text;
        EXPECT_NE(capture.lines()[0].find("particles/broken.plist"), std::string::npos);
    }
}

} // namespace
} // namespace stage
