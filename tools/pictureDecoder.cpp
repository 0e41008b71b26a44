#include "pictureDecoder.h"

#include "rawPicture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include <jerror.h>  // after jpeglib.h: the codes of its messages
#include <png.h>

// libpng and libjpeg leave a failing call by longjmp, past any C++ frame in
// between. So each decoder is driven by one function holding setjmp and
// plain data only (readPng, readJpeg); everything with a destructor (the
// picture, row pointers, the reason) belongs to its caller.

namespace {

// The size as shown, turned by the orientation.
std::string tooLarge(long long width, long long height, int orientation, const char* kind = "")
{
    bool sideways = turnedSideways(orientation);
    return pictureTooLarge(sideways ? height : width, sideways ? width : height) + kind;
}

// --- PNG ------------------------------------------------------------------------

// Ancillary chunks are skipped unread (none changes the pixels makeraw
// makes), so these only bound what libpng would keep if one slipped through.
const png_uint_32 maxPngChunks = 100;
const png_alloc_size_t maxPngChunkBytes = 1 << 20;

struct PngInput {
    const unsigned char* bytes;
    size_t size;
    size_t at;          // the next byte to read
    char message[256];  // libpng's reason for failing
};

void readPngBytes(png_structp png, png_bytep data, size_t length)
{
    PngInput* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->at) {
        png_error(png, "the file ends too soon");
    }
    memcpy(data, input->bytes + input->at, length);
    input->at += length;
}

void pngFailed(png_structp png, png_const_charp message)
{
    PngInput* input = static_cast<PngInput*>(png_get_error_ptr(png));
    snprintf(input->message, sizeof input->message, "%s", message);
    png_longjmp(png, 1);
}

// A warning leaves a usable picture ("iCCP: known incorrect sRGB profile" is
// common): nothing to tell.
void pngWarned(png_structp, png_const_charp) { }

bool readPng(png_structp png, png_infop info, PngInput& input, Picture& picture,
             std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &input, readPngBytes);
    png_set_user_limits(png, maxPictureSide, maxPictureSide);
    png_set_chunk_cache_max(png, maxPngChunks);
    png_set_chunk_malloc_max(png, maxPngChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (!pictureFits(width, height)) {
        png_error(png, "picture too large");  // decodePicture has said why
    }

    // Whatever the file holds comes out as 8-bit RGB, or RGBA when it has
    // transparency (an alpha channel or a tRNS chunk).
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    size_t rowBytes = size_t(width) * channels;
    if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != rowBytes) {
        png_error(png, "unexpected pixel layout");
    }

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = channels;
    picture.pixels.resize(rowBytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; y++) {
        rows[y] = &picture.pixels[rowBytes * y];
    }
    // What follows the pixels is not read: nothing there changes them.
    png_read_image(png, rows.data());
    return true;
}

bool decodePng(const unsigned char* bytes, size_t size, Picture& picture, std::string& reason)
{
    PngInput input = {bytes, size, 0, "out of memory"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, pngFailed, pngWarned);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    bool decoded = info != nullptr && readPng(png, info, input, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        reason = std::string("cannot decode PNG: ") + input.message;
    }
    return decoded;
}

// --- JPEG -----------------------------------------------------------------------

// The most libjpeg may allocate: the coefficients of a progressive picture
// of maxPicturePixels in four channels (CMYK), 2 bytes each, and some room.
const long maxJpegMemory = 600L << 20;

struct JpegWatch {
    jpeg_error_mgr errors;  // first: libjpeg's error pointer points at the whole
    jpeg_progress_mgr progress;
    jmp_buf failed;
    char message[JMSG_LENGTH_MAX];
};

void jpegFailed(j_common_ptr info)
{
    JpegWatch* watch = reinterpret_cast<JpegWatch*>(info->err);
    info->err->format_message(info, watch->message);
    longjmp(watch->failed, 1);
}

// Warnings that leave the picture whole; any other means lost or damaged
// data (a cut file, a bad code) and ends the decoding, so that a damaged
// file is not turned into a partly grey picture.
bool harmlessWarning(int code)
{
    return code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM ||
        code == JWRN_BOGUS_ICC;
}

// libjpeg's messages: trace messages (level 0 and up) and harmless warnings
// are not printed.
void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && !harmlessWarning(info->err->msg_code)) {
        jpegFailed(info);
    }
}

// Each scan of a progressive picture is a pass over all of its
// coefficients: the count of scans bounds the time.
void jpegProgress(j_common_ptr info)
{
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > maxJpegScans) {
        JpegWatch* watch = reinterpret_cast<JpegWatch*>(info->err);
        snprintf(watch->message, sizeof watch->message, "too many scans, the most is %d",
                 maxJpegScans);
        longjmp(watch->failed, 1);
    }
}

// The denominator (1, 2, 4 or 8) that libjpeg reads the picture at: the
// largest that leaves at least 1024 x 512 once turned by the orientation,
// made larger while the result would not fit.
unsigned jpegScale(long long width, long long height, int orientation)
{
    auto scaled = [](long long side, unsigned denominator) {
        return (side + denominator - 1) / denominator;
    };
    bool sideways = turnedSideways(orientation);
    long long leastWidth = sideways ? rawHeight : rawWidth;
    long long leastHeight = sideways ? rawWidth : rawHeight;
    unsigned denominator = 8;
    while (denominator > 1 && (scaled(width, denominator) < leastWidth ||
                               scaled(height, denominator) < leastHeight)) {
        denominator /= 2;
    }
    while (denominator < 8 &&
           !pictureFits(scaled(width, denominator), scaled(height, denominator))) {
        denominator *= 2;
    }
    return denominator;
}

// CMYK to RGB. Adobe's files (the usual ones) store the channels inverted,
// 255 for no ink.
void cmykToRgb(const unsigned char* cmyk, unsigned char* rgb, size_t pixels, bool inverted)
{
    for (size_t i = 0; i < pixels; i++) {
        unsigned black = inverted ? cmyk[4 * i + 3] : 255 - cmyk[4 * i + 3];
        for (int c = 0; c < 3; c++) {
            unsigned ink = inverted ? cmyk[4 * i + c] : 255 - cmyk[4 * i + c];
            rgb[3 * i + c] = static_cast<unsigned char>((ink * black + 127) / 255);
        }
    }
}

bool readJpeg(jpeg_decompress_struct& info, JpegWatch& watch, const unsigned char* bytes,
              size_t size, Picture& picture, std::vector<unsigned char>& cmykRow,
              std::string& reason)
{
    info.err = jpeg_std_error(&watch.errors);
    watch.errors.error_exit = jpegFailed;
    watch.errors.emit_message = jpegMessage;
    watch.progress.progress_monitor = jpegProgress;
    if (setjmp(watch.failed)) {
        reason = std::string("cannot decode JPEG: ") + watch.message;
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = maxJpegMemory;
    info.progress = &watch.progress;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.arith_code) {
        reason = arithmeticRefused;  // decodePicture refuses most before; this is sure
        return false;
    }

    // A picture in several scans is held whole, as coefficients, while it is
    // read: its full size must fit. One in a single scan is read a few rows
    // at a time, and only its scaled size must.
    long long width = info.image_width, height = info.image_height;
    if (jpeg_has_multiple_scans(&info) && !pictureFits(width, height)) {
        reason = tooLarge(width, height, picture.orientation,
                          " for a progressive or multi-scan JPEG");
        return false;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = jpegScale(width, height, picture.orientation);
    jpeg_calc_output_dimensions(&info);
    if (!pictureFits(info.output_width, info.output_height)) {
        reason = tooLarge(width, height, picture.orientation);
        return false;
    }

    jpeg_start_decompress(&info);
    size_t columns = info.output_width;
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.channels = 3;
    picture.pixels.resize(columns * 3 * info.output_height);
    cmykRow.resize(cmyk ? columns * 4 : 0);
    while (info.output_scanline < info.output_height) {
        unsigned char* rgb = &picture.pixels[columns * 3 * info.output_scanline];
        JSAMPROW row = cmyk ? cmykRow.data() : rgb;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            reason = "cannot decode JPEG: the decoder stopped";
            return false;
        }
        if (cmyk) {
            cmykToRgb(row, rgb, columns, info.saw_Adobe_marker);
        }
    }
    // What follows the last row is not read: nothing there changes it.
    return true;
}

bool decodeJpeg(const unsigned char* bytes, size_t size, Picture& picture, std::string& reason)
{
    jpeg_decompress_struct info = {};
    JpegWatch watch = {};
    std::vector<unsigned char> cmykRow;
    bool decoded = readJpeg(info, watch, bytes, size, picture, cmykRow, reason);
    jpeg_destroy_decompress(&info);
    return decoded;
}

}  // namespace

bool decodePicture(const unsigned char* bytes, size_t size, Picture& picture, std::string& reason)
{
    picture = Picture();
    PictureHeader header = readPictureHeader(bytes, size);
    bool decoded = false;
    if (header.format == PictureHeader::unknown) {
        reason = "not a PNG or JPEG file";
    } else if (header.arithmetic) {
        reason = arithmeticRefused;
    } else if (header.format == PictureHeader::png) {
        // A size told before libpng sees the file, so the message can give
        // it and the bound rather than libpng's own words.
        if (header.width != 0 && header.height != 0 && !pictureFits(header.width, header.height)) {
            reason = tooLarge(header.width, header.height, header.orientation);
        } else {
            picture.orientation = header.orientation;
            decoded = decodePng(bytes, size, picture, reason);
        }
    } else {
        picture.orientation = header.orientation;
        decoded = decodeJpeg(bytes, size, picture, reason);
    }
    if (!decoded) {
        picture = Picture();
    }
    return decoded;
}
