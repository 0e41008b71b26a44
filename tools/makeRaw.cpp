// makeraw: turns a PNG or JPEG picture into "earth.raw", the raw image that
// tremlin, fandor and pivmar map onto their surfaces: 1024 x 512 pixels of
// three bytes each (red, green, blue), the bottom row first, with no header.
//
//     makeraw INPUT [OUTPUT]
//
// The picture is turned upright as its EXIF orientation says, stretched to
// 1024 x 512, and transparent parts are laid on black. The output is written
// to a temporary file beside it and renamed into place only when complete,
// so a failed run leaves any old output untouched.
//
// Whatever a file claims, a run ends within seconds and well under a
// gigabyte: the file, the picture and a JPEG's scans are bounded
// (rawPicture.h, pictureDecoder.h), arithmetic-coded JPEGs are refused, and
// a file beyond a bound is refused with a message that names the bound.

#include "pictureDecoder.h"
#include "rawPicture.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

static const int exitError = 1;
static const int exitUsage = 2;

static const char* defaultOutput = "earth.raw";

static const char* usageText = "usage: makeraw INPUT [OUTPUT]\n";

static const char* helpText =
    "usage: makeraw INPUT [OUTPUT]\n"
    "Turns the PNG or JPEG picture INPUT into OUTPUT (default \"earth.raw\"), the\n"
    "raw image that tremlin, fandor and pivmar read from the current directory:\n"
    "1024 x 512 pixels of 3 bytes (red, green, blue), bottom row first, no header.\n"
    "The picture is turned upright as its EXIF orientation says and stretched to\n"
    "1024 x 512; transparent parts become black. Colour profiles are not applied.\n"
    "On an error nothing is written and an existing OUTPUT is left as it was;\n"
    "OUTPUT may not be INPUT.\n"
    "\n"
    "  -h, --help   print this help and exit\n";

static void complain(const std::string& file, const std::string& reason)
{
    fprintf(stderr, "makeraw: %s: %s\n", file.c_str(), reason.c_str());
}

// Reads all of a file; a directory or an unreadable file is an error here,
// not later in the decoder, so the message can say what really went wrong.
// A file larger than maxFileBytes is refused unread, one whose size is not
// known beforehand (a pipe) once that much has come.
static bool readWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        complain(path, strerror(errno));
        return false;
    }
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        if (info.st_size > maxFileBytes) {
            complain(path, fileTooLarge(info.st_size));
            fclose(file);
            return false;
        }
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    unsigned char block[65536];
    size_t count;
    bool tooLarge = false;
    while (!tooLarge && (count = fread(block, 1, sizeof block, file)) > 0) {
        bytes.insert(bytes.end(), block, block + count);
        tooLarge = static_cast<long long>(bytes.size()) > maxFileBytes;
    }
    bool failed = ferror(file) != 0;
    int readErrno = errno;
    fclose(file);
    if (failed) {
        complain(path, strerror(readErrno));
        return false;
    }
    if (tooLarge) {
        complain(path, fileTooLarge(-1));
        return false;
    }
    return true;
}

// Whether the output names the input file, under its own name or another
// (a link): writing it would replace the picture with its raw image.
static bool outputIsInput(const char* input, const std::string& output)
{
    struct stat in, out;
    return stat(input, &in) == 0 && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino;
}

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
    bool written = fwrite(raw.data(), 1, raw.size(), file) == raw.size();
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

    if (outputIsInput(input, output)) {
        complain(output, "is the input file: name another OUTPUT");
        return exitError;
    }

    try {
        std::vector<unsigned char> bytes;
        if (!readWholeFile(input, bytes)) {
            return exitError;
        }
        Picture picture;
        std::string reason;
        if (!decodePicture(bytes.data(), bytes.size(), picture, reason)) {
            complain(input, reason);
            return exitError;
        }
        bytes = {};  // not needed any more: its memory goes before the resize's comes
        std::vector<unsigned char> raw = rawImageFromPixels(
            picture.pixels.data(), picture.width, picture.height, picture.channels,
            picture.orientation);
        if (raw.empty()) {
            complain(input, "cannot resize the picture (out of memory)");
            return exitError;
        }
        return writeRawImage(output, raw) ? 0 : exitError;
    } catch (const std::bad_alloc&) {
        complain(input, "out of memory");
        return exitError;
    }
}
