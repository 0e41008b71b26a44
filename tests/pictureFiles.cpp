#include "pictureFiles.h"

#include <algorithm>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

namespace pictures {

namespace {

// Each cast to char keeps the low 8 bits of its shifted value, so 23170 (0x5A82) becomes 00 00 5A
// 82.
std::string bigEndian32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

const std::string pngSignature("\x89PNG\r\n\x1a\n", 8);

// Rows of one colour: a filter byte (none) and width pixels of `pixel`.
std::string plainRows(int width, int height, const std::string& pixel)
{
    // The rows are all alike, so one is built and then repeated. It has 1 + width x pixel.size()
    // bytes: 193 for 64 RGB pixels.
    std::string row(1, '\0');
    for (int x = 0; x < width; x++) {
        row += pixel;
    }
    std::string rows;
    for (int y = 0; y < height; y++) {
        rows += row;
    }
    return rows;
}

// Taking ints lets callers write 255 without a narrowing error, and building from a list keeps
// zero bytes, at which a plain string literal would end.
std::string bytes(std::initializer_list<int> values)
{
    std::string result;
    for (int value : values) {
        result += char(value);
    }
    return result;
}

// A 2 x 2 PNG, pixel by pixel (top-left, top-right, bottom-left,
// bottom-right), each pixel already in the file's layout.
std::string png2x2(int depth, PngColour colour, const std::string& p00, const std::string& p10,
                   const std::string& p01, const std::string& p11,
                   const std::string& beforeIdat = "", bool interlaced = false)
{
    // Adam7 puts (0,0) in pass 1, (1,0) in pass 6 and row 1 in pass 7.
    std::string scanlines = interlaced ? std::string(1, '\0') + p00 + '\0' + p10 + '\0' + p01 + p11
                                       : std::string(1, '\0') + p00 + p10 + '\0' + p01 + p11;
    // Passes 2 to 5 hold no pixel of a 2 x 2 picture and add nothing, not even a filter byte.
    // 8-bit RGB thus takes 3 + 12 = 15 bytes interlaced and 2 + 12 = 14 otherwise. Pixels must
    // fill whole bytes, so the one-bit picture calls pngFile directly.
    return pngFile(2, 2, depth, colour, scanlines, beforeIdat, interlaced);
}

// The length must be an offset within text: a larger one would pad with zeros, and the npos of a
// failed jpegMarker search makes resize throw.
std::string cut(std::string text, size_t length)
{
    text.resize(length);
    return text;
}

// The JPEG without its DHT segments (the Huffman tables).
std::string withoutHuffmanTables(const std::string& jpeg)
{
    // The first two bytes are the start-of-image marker, which has no length field, so the walk
    // over segments begins after them.
    std::string result = jpeg.substr(0, 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at + 1]) != 0xda) {
        // The stored length counts its own two bytes but not the marker's two, hence the added 2:
        // a field of 00 10 means 18 bytes to the next marker.
        size_t length = 2 + (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]));
        if (uint8_t(jpeg[at + 1]) != 0xc4) {
            result += jpeg.substr(at, length);
        }
        at += length;
    }
    // From the start-of-scan marker (0xda) on, the bytes are copied as they stand, because
    // entropy-coded data has no segment lengths to step by.
    return result + jpeg.substr(at);
}

// The JPEG with a segment of this marker code and data after its first one.
std::string withSegment(const std::string& jpeg, int code, const std::string& data)
{
    std::string segment =
        bytes({0xff, code, int((data.size() + 2) >> 8), int((data.size() + 2) & 0xff)}) + data;
    size_t first = 2 + 2 + (uint8_t(jpeg[4]) << 8 | uint8_t(jpeg[5]));
    return jpeg.substr(0, first) + segment + jpeg.substr(first);
}

// The JPEG with an APP2 segment as an ICC profile is carried (this one is
// not a real profile: it is not read).
std::string withIccProfile(const std::string& jpeg)
{
    return withSegment(jpeg, 0xe2,
                       std::string("ICC_PROFILE\0\x01\x01", 14) + std::string(600, '\x11'));
}

const std::vector<unsigned char> redPixel = {255, 0, 0}, bluePixel = {0, 0, 255};
const Colour red = {255, 0, 0}, blue = {0, 0, 255}, black = {0, 0, 0};

// makeraw's message for every arithmetic-coded JPEG, stated here (not taken
// from the code), since its words are what a user reads.
const std::string arithmeticRefusal =
    "an arithmetic-coded JPEG, which makeraw does not read: "
    "jpegtran FILE > NEW.jpg rewrites it as an ordinary JPEG without loss";

}  // namespace

// The CRC covers the type and the data but not the length, so those two are joined first. The
// length is taken from data, which means a chunk with a false length has to be written by hand, as
// damagedFiles does.
std::string pngChunk(const std::string& type, const std::string& data)
{
    std::string typeAndData = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                      static_cast<uInt>(typeAndData.size()));
    return bigEndian32(static_cast<uint32_t>(data.size())) + typeAndData +
        bigEndian32(static_cast<uint32_t>(crc));
}

std::string ihdrData(uint32_t width, uint32_t height, int depth, PngColour colour, bool interlaced)
{
    // The enum's values are PNG's own colour type numbers, so the cast writes them directly. The
    // two zeros are the compression and filter methods. Nothing is checked here, which lets the
    // tables ask for a width of 0.
    return bigEndian32(width) + bigEndian32(height) + char(depth) + char(colour) + '\0' + '\0' +
        char(interlaced ? 1 : 0);
}

std::string zlibStream(const std::string& data)
{
    // compressBound gives the worst case. compress2 reads size as the room available and
    // overwrites it with the length used, to which the string is then trimmed.
    uLongf size = compressBound(data.size());
    std::string stream(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&stream[0]), &size,
                  reinterpret_cast<const Bytef*>(data.data()), data.size(), 9) != Z_OK) {
        throw std::runtime_error("zlib cannot compress");
    }
    stream.resize(size);
    return stream;
}

std::string pngFile(uint32_t width, uint32_t height, int depth, PngColour colour,
                    const std::string& scanlines, const std::string& beforeIdat, bool interlaced)
{
    // The scanlines are not compared with the declared size, so a caller can pass too few or too
    // many. beforeIdat goes where PLTE and tRNS must stand, between IHDR and IDAT.
    return pngSignature + pngChunk("IHDR", ihdrData(width, height, depth, colour, interlaced)) +
        beforeIdat + pngChunk("IDAT", zlibStream(scanlines)) + pngChunk("IEND", "");
}

std::string jpegFile(int width, int height, const JpegKind& kind,
                     const std::vector<unsigned char>& topPixel,
                     const std::vector<unsigned char>& bottomPixel)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);  // prints and exits on a fault in the test itself
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = kind.components;
    info.in_color_space = kind.components == 1 ? JCS_GRAYSCALE
        : kind.components == 4                 ? JCS_CMYK
                                               : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.arith_code = kind.arithmetic ? TRUE : FALSE;
    std::vector<jpeg_scan_info> scans;
    if (kind.scanPerCoefficient) {
        scans.push_back({kind.components, {0, 1, 2, 3}, 0, 0, 0, 0});
        for (int component = 0; component < kind.components; component++) {
            for (int coefficient = 1; coefficient < 64; coefficient++) {
                scans.push_back({1, {component}, coefficient, coefficient, 0, 0});
            }
        }
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    } else if (kind.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * kind.components);
    while (info.next_scanline < info.image_height) {
        const std::vector<unsigned char>& pixel =
            info.next_scanline < info.image_height / 2 ? topPixel : bottomPixel;
        for (int x = 0; x < width; x++) {
            std::copy(pixel.begin(), pixel.end(), &row[size_t(x) * kind.components]);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string file(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return file;
}

size_t jpegMarker(const std::string& jpeg, unsigned char code)
{
    size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xff) {
        // Tested before the check for 0xda, so that a search for the start-of-scan marker itself
        // succeeds.
        if (uint8_t(jpeg[at + 1]) == code) {
            return at;
        }
        if (uint8_t(jpeg[at + 1]) == 0xda) {
            break;  // entropy-coded data follows
        }
        at += 2 + (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]));
    }
    return std::string::npos;
}

std::string withJpegSize(std::string jpeg, unsigned width, unsigned height)
{
    size_t frame = std::string::npos;
    for (unsigned char code : {0xc0, 0xc2, 0xc9, 0xca}) {
        frame = std::min(frame, jpegMarker(jpeg, code));
    }
    if (frame == std::string::npos) {
        throw std::runtime_error("no frame header");
    }
    // FF Cn, length (2), precision (1), height (2), width (2)
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

std::string withHalfTheScan(const std::string& jpeg)
{
    size_t scan = jpegMarker(jpeg, 0xda);
    size_t data = scan + 2 + (uint8_t(jpeg[scan + 2]) << 8 | uint8_t(jpeg[scan + 3]));
    size_t end = jpeg.find("\xff\xd9", data);  // no other marker in a single-scan file
    if (scan == std::string::npos || end == std::string::npos) {
        throw std::runtime_error("no scan");
    }
    return jpeg.substr(0, data + (end - data) / 2) + jpeg.substr(end);
}

std::string exifData(int orientation, bool littleEndian)
{
    auto u16 = [&](unsigned value) {
        return littleEndian ? bytes({int(value & 0xff), int(value >> 8)})
                            : bytes({int(value >> 8), int(value & 0xff)});
    };
    auto u32 = [&](uint32_t value) {
        return littleEndian ? u16(value & 0xffff) + u16(value >> 16)
                            : u16(value >> 16) + u16(value & 0xffff);
    };
    const std::string date = "2026:05:04 10:11:12";  // 20 bytes with its end
    std::string tiff = (littleEndian ? "II" : "MM") + u16(42) + u32(8);
    tiff += u16(2);                                                      // entries
    tiff += u16(0x0132) + u16(2) + u32(20) + u32(8 + 2 + 2 * 12 + 4);  // DateTime, ASCII
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);  // Orientation
    tiff += u32(0);  // no next directory
    return tiff + date + '\0';
}

std::string withExif(const std::string& jpeg, int orientation, bool littleEndian)
{
    return withSegment(jpeg, 0xe1, std::string("Exif\0\0", 6) + exifData(orientation, littleEndian));
}

std::vector<OrdinaryFile> ordinaryFiles()
{
    const Colour grey = {128, 128, 128};
    const std::string r = bytes({255, 0, 0}), g = bytes({0, 255, 0}), b = bytes({0, 0, 255});
    const std::string w = bytes({255, 255, 255});
    const std::string plte = pngChunk("PLTE", r + g + b + w);
    JpegKind greyJpeg, cmykJpeg, progressiveJpeg;
    greyJpeg.components = 1;
    cmykJpeg.components = 4;
    progressiveJpeg.progressive = true;
    return {
        {"rgb.png", png2x2(8, rgb, r, g, b, w), red, {255, 255, 255}, 8},
        {"interlaced.png", png2x2(8, rgb, r, g, b, w, "", true), red, {255, 255, 255}, 8},
        {"sixteen-bit.png",
         png2x2(16, rgb, bytes({255, 255, 0, 0, 0, 0}), bytes({0, 0, 255, 255, 0, 0}),
                bytes({0, 0, 0, 0, 255, 255}), bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80})),
         red, grey, 8},
        {"palette.png",
         png2x2(8, palette, bytes({0}), bytes({1}), bytes({2}), bytes({3}), plte),
         red,
         {255, 255, 255},
         8},
        // Index 3 is left clear by tRNS and becomes black.
        {"palette-transparent.png",
         png2x2(8, palette, bytes({0}), bytes({1}), bytes({2}), bytes({3}),
                plte + pngChunk("tRNS", bytes({255, 255, 255, 0}))),
         red, black, 8},
        // One bit a pixel, white top-left: 0b10 and 0b01, high bits first.
        {"one-bit-grey.png",
         pngFile(2, 2, 1, pictures::grey, bytes({0, 0x80, 0, 0x40})),
         {255, 255, 255},
         {255, 255, 255},
         8},
        {"grey-alpha.png",
         png2x2(8, greyAlpha, bytes({255, 255}), bytes({0, 255}), bytes({0, 255}), bytes({255, 0})),
         {255, 255, 255},
         black,
         8},
        // Colour profiles are not applied: a gAMA of 1.0 (a decoder that
        // applied it would lighten the greys to about 186 and 137) and an
        // ICC profile leave the stored values.
        {"gamma-1.png",
         png2x2(8, rgb, bytes({128, 128, 128}), g, b, bytes({64, 64, 64}),
                pngChunk("gAMA", bigEndian32(100000))),
         grey,
         {64, 64, 64},
         8},
        {"icc-profile.png",
         png2x2(8, rgb, bytes({128, 128, 128}), g, b, bytes({64, 64, 64}),
                pngChunk("iCCP", std::string("a profile\0\0", 11) +
                                     zlibStream(std::string(600, '\x11')))),
         grey,
         {64, 64, 64},
         8},
        {"icc-profile.jpg", withIccProfile(jpegFile(64, 32, greyJpeg, {200}, {40})),
         {200, 200, 200}, {40, 40, 40}, 12},
        {"grey.jpg", jpegFile(64, 32, greyJpeg, {200}, {40}), {200, 200, 200}, {40, 40, 40}, 12},
        {"cmyk.jpg", jpegFile(64, 32, cmykJpeg, {255, 0, 0, 255}, {0, 0, 255, 255}), red, blue, 24},
        {"progressive.jpg", jpegFile(64, 32, progressiveJpeg, redPixel, bluePixel), red, blue, 40},
        // Read at a quarter of its size, 1024 x 512, as it is decoded.
        {"large.jpg", jpegFile(4096, 2048, JpegKind(), redPixel, bluePixel), red, blue, 40},
    };
}

std::vector<OrdinaryFile> largestFiles()
{
    JpegKind cmykProgressive;
    cmykProgressive.components = 4;
    cmykProgressive.progressive = true;
    // Each half gets height / 2 rows, so the height must be even for the rows to match the header.
    auto halves = [](int width, int height, PngColour colour, const std::string& top,
                     const std::string& bottom) {
        return pngFile(width, height, 8, colour,
                       plainRows(width, height / 2, top) + plainRows(width, height / 2, bottom));
    };
    // Each picture has exactly 67108864 pixels, and the tallest side is 32768: both are the limits
    // quoted in bombFiles' messages, so these must still convert.
    return {
        {"cmyk-progressive-8192.jpg",
         jpegFile(8192, 8192, cmykProgressive, {255, 0, 0, 255}, {0, 0, 255, 255}), red, blue, 24},
        {"rgba-8192.png",
         halves(8192, 8192, rgba, bytes({255, 0, 0, 255}), bytes({0, 0, 255, 255})), red, blue, 8},
        {"rgb-2048x32768.png", halves(2048, 32768, rgb, bytes({255, 0, 0}), bytes({0, 0, 255})),
         red, blue, 8},
    };
}

std::vector<HostileFile> damagedFiles()
{
    const std::string png1x1Header = pngSignature + pngChunk("IHDR", ihdrData(1, 1, 8, rgb));
    const std::string blackRow = bytes({0, 0, 0, 0});
    std::string badIhdrCrc = pngFile(1, 1, 8, rgb, blackRow);
    badIhdrCrc[8 + 8 + 13] ^= 1;
    std::string cutRows = pngFile(64, 64, 8, rgb, plainRows(64, 32, bytes({9, 9, 9})));

    const std::string baseline = jpegFile(8, 8, JpegKind(), redPixel, redPixel);
    std::string tooManySymbols = baseline;
    {
        // The first DHT's 16 counts: 5 x 132 = 660 symbols, more than 256.
        size_t table = jpegMarker(tooManySymbols, 0xc4) + 5;
        for (int i = 0; i < 16; i++) {
            tooManySymbols[table + i] = char(i < 5 ? 132 : 0);
        }
    }
    JpegKind progressive, everyScan;
    progressive.progressive = true;
    everyScan.scanPerCoefficient = true;
    const std::string progressive64x32 = jpegFile(64, 32, progressive, redPixel, bluePixel);
    std::string zeroWidth = withJpegSize(baseline, 0, 8);
    JpegKind arithmetic, arithmeticProgressive;
    arithmetic.arithmetic = true;
    arithmeticProgressive.arithmetic = arithmeticProgressive.progressive = true;
    const std::string arithmetic64x32 = jpegFile(64, 32, arithmetic, redPixel, bluePixel);
    const std::string refused = arithmeticRefusal;

    return {
        // The reserved block type 3 in IDAT's zlib stream.
        {"reserved-block.png",
         png1x1Header + pngChunk("IDAT", bytes({0x78, 0x01, 0x07, 0, 0, 0, 0})) +
             pngChunk("IEND", ""),
         1, "cannot decode PNG: IDAT: invalid block type", black},
        // An IDAT length of 2^31, then the file ends.
        {"idat-length.png", png1x1Header + bytes({0x80, 0, 0, 0}) + "IDAT", 1,
         "cannot decode PNG: PNG unsigned integer out of range", black},
        {"ihdr-crc.png", badIhdrCrc, 1, "cannot decode PNG: IHDR: CRC error", black},
        {"no-idat.png", png1x1Header + pngChunk("IEND", ""), 1,
         "cannot decode PNG: IEND: out of place", black},
        {"zero-width.png", pngFile(0, 1, 8, rgb, blackRow), 1,
         "cannot decode PNG: Invalid IHDR data", black},
        {"no-palette.png", pngFile(1, 1, 8, palette, bytes({0, 0})), 1,
         "cannot decode PNG: IDAT: Missing PLTE before IDAT", black},
        {"half-the-rows.png", cutRows, 1, "cannot decode PNG: Not enough image data", black},
        {"seven-bytes.jpg", bytes({0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J'}), 1,
         "cannot decode JPEG: Premature end of JPEG file", black},
        // Its scan uses Huffman tables that the file never defines, and has
        // 70,000 bytes of padding behind it: libjpeg takes the standard
        // tables (as Motion JPEG does), which the encoder used.
        {"no-huffman-tables.jpg",
         withoutHuffmanTables(baseline) + std::string(70000, '\0'),
         0,
         "",
         {254, 0, 0}},
        {"huffman-symbols.jpg", tooManySymbols, 1,
         "cannot decode JPEG: Bogus Huffman table definition", black},
        // Progressive, cut before its first scan.
        {"progressive-no-scan.jpg", cut(progressive64x32, jpegMarker(progressive64x32, 0xda)), 1,
         "cannot decode JPEG: Premature end of JPEG file", black},
        {"zero-width.jpg", zeroWidth, 1, "cannot decode JPEG: Empty JPEG image (DNL not supported)",
         black},
        // A valid file, with more scans than any encoder writes.
        {"190-scans.jpg", jpegFile(8, 8, everyScan, redPixel, redPixel), 1,
         "cannot decode JPEG: too many scans, the most is 100", black},
        // Arithmetic-coded: whole, progressive, and with half of its data
        // cut out (its decoder takes zeros for what is missing and would
        // make a whole picture of it).
        {"arithmetic.jpg", arithmetic64x32, 1, refused, black},
        {"arithmetic-progressive.jpg", jpegFile(64, 32, arithmeticProgressive, redPixel, bluePixel),
         1, refused, black},
        {"arithmetic-half-scan.jpg", withHalfTheScan(arithmetic64x32), 1, refused, black},
        // Huffman coding, cut so: the decoder meets the marker too soon.
        {"half-scan.jpg", withHalfTheScan(jpegFile(64, 32, JpegKind(), redPixel, bluePixel)), 1,
         "cannot decode JPEG: Corrupt JPEG data: premature end of data segment", black},
    };
}

std::vector<HostileFile> bombFiles()
{
    const std::string blackPixelRow = std::string(4, '\0');
    const std::string most = ", the most is 32768 pixels a side and 67108864 pixels in all";
    JpegKind progressive, cmykProgressive;
    progressive.progressive = true;
    cmykProgressive.progressive = true;
    cmykProgressive.components = 4;
    const std::string baseline = jpegFile(8, 8, JpegKind(), redPixel, redPixel);
    const std::string progressive8x8 = jpegFile(8, 8, progressive, redPixel, redPixel);
    const std::string cutShort =
        "cannot decode JPEG: Corrupt JPEG data: premature end of data segment";
    const std::string cmyk8x8 = jpegFile(8, 8, cmykProgressive, {255, 0, 0, 255}, {255, 0, 0, 255});
    JpegKind arithmetic;
    arithmetic.arithmetic = true;
    const std::string arithmetic8x8 = jpegFile(8, 8, arithmetic, redPixel, redPixel);
    // A 1 x 1 picture whose text chunk unpacks to 64 MB, and one whose IDAT
    // goes on for 32 MB of zeros after its only row.
    const std::string zeros(64 << 20, '\0');
    const std::string textBomb =
        pngFile(1, 1, 8, rgb, blackPixelRow,
                pngChunk("zTXt", std::string("Comment\0\0", 9) + zlibStream(zeros)));
    const std::string longIdat = pngFile(1, 1, 8, rgb, blackPixelRow + zeros.substr(0, 32 << 20));

    return {
        {"progressive-23170.jpg", withJpegSize(progressive8x8, 23170, 23170), 1,
         "picture too large: 23170 × 23170" + most + " for a progressive or multi-scan JPEG",
         black},
        // Within the bound for the coefficients it holds whole: 8192 x 8192
        // in three and in four channels, with the data of 8 x 8.
        {"progressive-8192.jpg", withJpegSize(progressive8x8, 8192, 8192), 1, cutShort, black},
        {"cmyk-progressive-8192.jpg", withJpegSize(cmyk8x8, 8192, 8192), 1, cutShort, black},
        // Read at 1/8, and still the data of 8 x 8.
        {"baseline-22899x28744.jpg", withJpegSize(baseline, 22899, 28744), 1, cutShort, black},
        {"baseline-65500.jpg", withJpegSize(baseline, 65500, 65500), 1, cutShort, black},
        {"png-23170.png", pngFile(23170, 23170, 8, rgb, blackPixelRow), 1,
         "picture too large: 23170 × 23170" + most, black},
        {"png-widest.png", pngFile(0x7fffffff, 1, 8, rgb, blackPixelRow), 1,
         "picture too large: 2147483647 × 1" + most, black},
        // 16,777,216 rows of one grey pixel: about 33 KB.
        {"png-1x16777216.png", pngFile(1, 1 << 24, 8, grey, std::string(size_t(2) << 24, '\0')), 1,
         "picture too large: 1 × 16777216" + most, black},
        // The largest picture there may be, with the data of one row.
        {"png-8192.png", pngFile(8192, 8192, 8, rgba, std::string(1 + 4 * 8192, '\0')), 1,
         "cannot decode PNG: Not enough image data", black},
        {"png-text.png", textBomb, 0, "", black},
        {"png-long-idat.png", longIdat, 0, "", black},
        // A few hundred bytes of arithmetic coding stand for a picture of
        // 65500 x 65500 (it decodes for most of a minute).
        {"arithmetic-65500.jpg", withJpegSize(arithmetic8x8, 65500, 65500), 1, arithmeticRefusal,
         black},
    };
}

}  // namespace pictures
