// PNG and JPEG files made for makeraw's tests and its fuzzer's corpus: PNGs
// built chunk by chunk with zlib, so that any field can hold a chosen value,
// and JPEGs written by libjpeg, then patched. Three tables of them:
// ordinary pictures of the kinds cameras and editors write, damaged files,
// and bombs (files that declare far more than they hold), each with the
// answer makeraw owes.
#ifndef TESTS_PICTURE_FILES_H
#define TESTS_PICTURE_FILES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

using Colour = std::array<int, 3>;

// --- PNG ---------------------------------------------------------------------

enum PngColour { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

// One chunk: length, type, data and CRC.
std::string pngChunk(const std::string& type, const std::string& data);
// The 13 bytes of an IHDR chunk's data.
std::string ihdrData(uint32_t width, uint32_t height, int depth, PngColour colour,
                     bool interlaced = false);
// The zlib stream of data.
std::string zlibStream(const std::string& data);
// A PNG: the signature, IHDR, the chunks `beforeIdat` (made by pngChunk),
// one IDAT holding the zlib stream of `scanlines` (each row a filter byte
// and its pixels, in Adam7's order when interlaced) and IEND.
std::string pngFile(uint32_t width, uint32_t height, int depth, PngColour colour,
                    const std::string& scanlines, const std::string& beforeIdat = "",
                    bool interlaced = false);

// --- JPEG --------------------------------------------------------------------

struct JpegKind {
    int components = 3;               // 1: grey, 3: RGB, 4: CMYK (with Adobe's marker)
    bool progressive = false;         // libjpeg's usual progression
    bool scanPerCoefficient = false;  // progressive, one scan for each coefficient
                                      // of each channel: 1 + 3 x 63 scans
    bool arithmetic = false;          // arithmetic coding instead of Huffman's
};

// A JPEG of width x height pixels (quality 95), the top half of topPixel and
// the bottom half of bottomPixel: `components` bytes each, as stored (for
// CMYK, inverted as in Adobe's files: 255 is no ink).
std::string jpegFile(int width, int height, const JpegKind& kind,
                     const std::vector<unsigned char>& topPixel,
                     const std::vector<unsigned char>& bottomPixel);
// The offset of the first marker 0xFF code in a JPEG's headers, or npos.
size_t jpegMarker(const std::string& jpeg, unsigned char code);
// The JPEG with its frame header (SOF0, SOF2, SOF9 or SOF10) declaring another
// size.
std::string withJpegSize(std::string jpeg, unsigned width, unsigned height);
// The JPEG with half of its first scan's data cut out, and the rest of the
// file kept.
std::string withHalfTheScan(const std::string& jpeg);

// --- EXIF --------------------------------------------------------------------

// EXIF data (a TIFF structure) whose first directory holds a date and then
// the orientation, a SHORT of this value, in Intel's byte order or in
// Motorola's.
std::string exifData(int orientation, bool littleEndian);
// The JPEG with an APP1 segment of that data right after its first segment.
std::string withExif(const std::string& jpeg, int orientation, bool littleEndian);

// --- The tables ----------------------------------------------------------------

// A picture makeraw converts: the colours its raw image shows in the middle
// of the picture's top-left and bottom-right quarters.
struct OrdinaryFile {
    std::string name;
    std::string bytes;
    Colour topLeft, bottomRight;
    int tolerance;  // per channel: JPEG's losses
};

// A file that makeraw answers with this status and a message that begins
// "makeraw: NAME: " and then `reason` (status 1), or converts (status 0) to
// a raw image of the colour `middle` at its centre.
struct HostileFile {
    std::string name;
    std::string bytes;
    int status;
    std::string reason;
    Colour middle;
};

std::vector<OrdinaryFile> ordinaryFiles();
// The largest pictures of each costly kind that makeraw converts: a
// progressive CMYK JPEG of 8192 x 8192 (libjpeg holds all its coefficients),
// an RGBA PNG of 8192 x 8192 and an RGB PNG of 2048 x 32768 (the longest
// resize), top half red, bottom half blue. Tens of megabytes in memory: not
// for the corpus.
std::vector<OrdinaryFile> largestFiles();
// Damaged files, from the smallest ways of breaking a decoder, and
// arithmetic-coded JPEGs, which makeraw refuses.
std::vector<HostileFile> damagedFiles();
// Files that declare pictures far larger than they hold, or hold data that
// unpacks far larger than the file.
std::vector<HostileFile> bombFiles();

}  // namespace pictures

#endif
