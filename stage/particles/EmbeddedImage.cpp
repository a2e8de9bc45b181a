/*
 * Unpacks a picture stored as text in three steps: base64 to bytes, decompression if the bytes are
 * compressed, then image decoding. decode runs the steps in order and returns an empty image if
 * either of the first two fails; those helpers signal failure with nullopt and leave the logging
 * to decode.
 */
#include "stage/particles/EmbeddedImage.h"

#include "stage/util/Log.h"

#include <zlib.h>

namespace stage {

std::optional<std::vector<std::uint8_t>> EmbeddedImage::decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    int padding = 0;
    for (char ch : text) {
        int v = -1;
        if (ch >= 'A' && ch <= 'Z') {
            v = ch - 'A';
        } else if (ch >= 'a' && ch <= 'z') {
            v = ch - 'a' + 26;
        } else if (ch >= '0' && ch <= '9') {
            v = ch - '0' + 52;
        } else if (ch == '+') {
            v = 62;
        } else if (ch == '/') {
            v = 63;
        } else if (ch == '=') {
            ++padding;
            continue;
        } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
            continue;
        } else {
            return std::nullopt;
        }
        if (padding > 0) {
            return std::nullopt; // data after the padding
        }
        // Each character adds six bits and four make three bytes: "TWFu" gives 19, 22, 5, 46 and
        // so the bytes 77, 97, 110.
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character holds six bits, too few for a byte. Missing padding is accepted, so
    // "TQ" decodes like "TQ==".
    if (count == 1 || padding > 2) {
        return std::nullopt;
    }
    // Two characters carry 12 bits, the low 4 being filler; three carry 18, with 2 filler. "TQ" is
    // 19 and 16, so 1232 >> 4 = 77.
    if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> EmbeddedImage::inflate(const std::vector<std::uint8_t>& bytes,
                                                                std::size_t maxSize) {
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    // A zlib header has 8 in the low half of its first byte and, read as a big-endian 16-bit
    // number, is a multiple of 31: 0x789C is 30876 = 31 * 996. A PNG starts with 0x89, so it
    // passes through unchanged.
    const bool zlib = bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    if (!gzip && !zlib) {
        return bytes;
    }
    z_stream stream{};
    // 15 window bits, +32: read either header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Spare output room with no input left means truncation, while a full chunk may have more
        // output pending and gets another pass. The size is tested after each chunk, so out
        // exceeds maxSize by at most 16384 bytes.
        if (out.size() > maxSize || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) {
            // Too big, or the input ended before the stream did.
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return out;
}

Image EmbeddedImage::decode(std::string_view base64, const std::string& name) {
    const auto raw = decodeBase64(base64);
    if (!raw || raw->empty()) {
        logError("%s: key \"textureImageData\": not valid base64", name.c_str());
        return {};
    }
    const auto png = inflate(*raw);
    if (!png) {
        logError("%s: key \"textureImageData\": the compressed image is corrupt", name.c_str());
        return {};
    }
    return Image::decode(*png, name + " (textureImageData)");
}

} // namespace stage
