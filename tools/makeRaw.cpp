// makeraw: turns a PNG or JPEG picture into "earth.raw", the raw image that
// tremlin, fandor and pivmar map onto their surfaces: 1024 x 512 pixels of
// three bytes each (red, green, blue), the bottom row first, with no header.
//
//     makeraw INPUT [OUTPUT]
//
// The picture is stretched to 1024 x 512 and transparent parts are laid on
// black. The output is written to a temporary file beside it and renamed into
// place only when complete, so a failed run leaves any old output untouched.

#include <stb_image.h>
#include <stb_image_resize.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

static const int rawWidth = 1024;
static const int rawHeight = 512;
static const int rawChannels = 3;  // red, green, blue
static const int rawRowBytes = rawWidth * rawChannels;

static const int exitError = 1;
static const int exitUsage = 2;

static const char* defaultOutput = "earth.raw";

static const char* usageText = "usage: makeraw INPUT [OUTPUT]\n";

static const char* helpText =
    "usage: makeraw INPUT [OUTPUT]\n"
    "Turns the PNG or JPEG picture INPUT into OUTPUT (default \"earth.raw\"), the\n"
    "raw image that tremlin, fandor and pivmar read from the current directory:\n"
    "1024 x 512 pixels of 3 bytes (red, green, blue), bottom row first, no header.\n"
    "The picture is stretched to 1024 x 512; transparent parts become black.\n"
    "On an error nothing is written and an existing OUTPUT is left as it was.\n"
    "\n"
    "  -h, --help   print this help and exit\n";

static void complain(const std::string& file, const std::string& reason)
{
    fprintf(stderr, "makeraw: %s: %s\n", file.c_str(), reason.c_str());
}

// Reads all of a file; a directory or an unreadable file is an error here,
// not later in the decoder, so the message can say what really went wrong.
static bool readWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        complain(path, strerror(errno));
        return false;
    }
    unsigned char block[65536];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + count);
    }
    bool failed = ferror(file) != 0;
    int readErrno = errno;
    fclose(file);
    if (failed) {
        complain(path, strerror(readErrno));
        return false;
    }
    return true;
}

static bool startsWith(const std::vector<unsigned char>& bytes, const char* signature,
                       size_t length)
{
    return bytes.size() >= length && memcmp(bytes.data(), signature, length) == 0;
}

// The format is told by the file's first bytes, never by its name. stb reads
// more formats than these two, but only these two are promised.
static const char* pictureFormat(const std::vector<unsigned char>& bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
        return "PNG";
    }
    if (startsWith(bytes, "\xff\xd8\xff", 3)) {
        return "JPEG";
    }
    return nullptr;
}

// Decodes to four channels whatever the file holds (grey, grey and alpha,
// RGB or RGBA), then lays each pixel on black by its alpha.
static bool decodePicture(const char* path, const std::vector<unsigned char>& bytes,
                          std::vector<unsigned char>& rgb, int& width, int& height)
{
    const char* format = pictureFormat(bytes);
    if (format == nullptr) {
        complain(path, "not a PNG or JPEG file");
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        complain(path, "file too large");
        return false;
    }
    int fileChannels;
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &width, &height, &fileChannels, 4);
    if (rgba == nullptr) {
        complain(path, std::string("cannot decode ") + format + ": " + stbi_failure_reason());
        return false;
    }
    size_t pixels = static_cast<size_t>(width) * height;
    rgb.resize(pixels * rawChannels);
    for (size_t i = 0; i < pixels; i++) {
        unsigned alpha = rgba[4 * i + 3];
        for (int c = 0; c < rawChannels; c++) {
            rgb[rawChannels * i + c] =
                static_cast<unsigned char>((rgba[4 * i + c] * alpha + 127) / 255);
        }
    }
    stbi_image_free(rgba);
    return true;
}

// Filters in linear light, so stretched edges between colours do not darken.
// A picture already of the right size is kept as it is: stb's filter would
// soften it even at a scale of one.
static bool resizeToRaw(const char* path, const std::vector<unsigned char>& rgb, int width,
                        int height, std::vector<unsigned char>& raw)
{
    if (width == rawWidth && height == rawHeight) {
        raw = rgb;
        return true;
    }
    raw.resize(static_cast<size_t>(rawRowBytes) * rawHeight);
    if (!stbir_resize_uint8_srgb(rgb.data(), width, height, 0, raw.data(), rawWidth, rawHeight, 0,
                                 rawChannels, STBIR_ALPHA_CHANNEL_NONE, 0)) {
        complain(path, "cannot resize the picture (out of memory)");
        return false;
    }
    return true;
}

// The picture's rows run top first; the raw file wants the bottom row first.
// A temporary file beside the output is renamed over it only once complete.
static bool writeRawImage(const std::string& output, const std::vector<unsigned char>& raw)
{
    std::string tempPath = output + ".XXXXXX";
    int descriptor = mkstemp(&tempPath[0]);
    if (descriptor < 0) {
        complain(output, std::string("cannot create a file beside it: ") + strerror(errno));
        return false;
    }
    // mkstemp makes the file private; give it the mode a plain new file gets.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);

    FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        complain(output, strerror(errno));
        close(descriptor);
        unlink(tempPath.c_str());
        return false;
    }
    bool written = true;
    for (int row = rawHeight - 1; row >= 0 && written; row--) {
        written = fwrite(&raw[static_cast<size_t>(row) * rawRowBytes], 1, rawRowBytes, file) ==
            static_cast<size_t>(rawRowBytes);
    }
    int writeErrno = errno;
    if (fclose(file) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        complain(output, std::string("cannot write: ") + strerror(writeErrno));
        unlink(tempPath.c_str());
        return false;
    }
    if (rename(tempPath.c_str(), output.c_str()) != 0) {
        complain(output, strerror(errno));
        unlink(tempPath.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv)
{
    std::vector<const char*> names;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
            fputs(helpText, stdout);
            return 0;
        }
        if (argv[i][0] == '-') {
            fprintf(stderr, "makeraw: unknown option: %s\n", argv[i]);
            fputs(usageText, stderr);
            return exitUsage;
        }
        names.push_back(argv[i]);
    }
    if (names.empty() || names.size() > 2) {
        fputs(usageText, stderr);
        return exitUsage;
    }
    const char* input = names[0];
    std::string output = names.size() == 2 ? names[1] : defaultOutput;

    std::vector<unsigned char> bytes, rgb, raw;
    int width, height;
    if (!readWholeFile(input, bytes) || !decodePicture(input, bytes, rgb, width, height) ||
        !resizeToRaw(input, rgb, width, height, raw) || !writeRawImage(output, raw)) {
        return exitError;
    }
    return 0;
}
