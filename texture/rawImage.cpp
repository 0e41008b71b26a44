/*
 * The picture of the textured demos and its texture object.
 *
 * "earth.raw" is a raw image without header: 1024 x 512 pixels of three
 * bytes (red, green, blue), row after row, the bottom row first. It is read
 * in one block straight into rawImage, whose memory has exactly the file's
 * layout, and then uploaded once as the texture texName.
 */
#include "texture.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>

GLubyte rawImage[imageHeight][imageWidth][3];
GLuint texName = 0;

/* Only a regular file or a directory reads without waiting: a FIFO, a
 * device or a socket could hold the program before its window appears, or
 * feed it without end. */
static bool readableKind(const struct stat& info)
{
    return (info.st_mode & S_IFMT) == S_IFREG || (info.st_mode & S_IFMT) == S_IFDIR;
}

/* earth.raw opened for reading, or NULL when it is missing, unreadable or
 * of another kind than a file or a directory. */
static FILE* openImage()
{
    struct stat info;
    if (stat(imageFileName, &info) != 0 || !readableKind(info))
        return NULL;
#ifdef _WIN32
    return fopen(imageFileName, "rb");
#else
    /* Non-blocking, so that a FIFO put there after the check cannot hold
     * the open either; then the kind of what was opened is checked again. */
    int fd = open(imageFileName, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return NULL;
    if (fstat(fd, &info) != 0 || !readableKind(info)) {
        close(fd);
        return NULL;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == NULL)
        close(fd);
    return file;
#endif
}

/* The current working directory, where earth.raw is looked for. */
static const char* currentFolder()
{
    static char folder[4096];
#ifdef _WIN32
    const char* found = _getcwd(folder, sizeof folder);
#else
    const char* found = getcwd(folder, sizeof folder);
#endif
    return found != NULL ? found : "(a folder whose name cannot be read)";
}

/* Tells a user who sees the message what to do, on standard error after it
 * (flushed first, so the two come in this order where they go to one
 * terminal or file). */
static void explainMissingImage()
{
    fflush(stdout);
    fprintf(stderr,
            "The program looks for %s in the folder it was started in: %s\n"
            "To run it, start it in the folder that holds %s, or make one there\n"
            "from a picture of your own with makeraw (makeraw PICTURE %s).\n",
            imageFileName, currentFolder(), imageFileName, imageFileName);
}

/*
 * Fills rawImage from earth.raw in the current directory, or ends the
 * program with status 1 when the file cannot be opened or is neither a file
 * nor a directory (a FIFO, a device, a socket), saying where it looked. A
 * short file, or one that opens but cannot be read (a directory of that
 * name), leaves the rest of the picture black; bytes past the picture are
 * ignored.
 */
void readRawImage()
{
    FILE* file = openImage();
    if (file == NULL) {
        printf("Unable to open file: %s\n", imageFileName);
        explainMissingImage();
        exit(1);
    }
    size_t bytesRead = fread(rawImage, 1, sizeof rawImage, file);
    (void)bytesRead; /* whatever was not read stays black */
    fclose(file);
}

/* Makes texName a 1024 x 512 RGB texture of the picture, repeating in both
 * directions and sampled at the nearest texel, and leaves it bound. */
void makeTexture()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &texName);
    glBindTexture(GL_TEXTURE_2D, texName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, imageWidth, imageHeight, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 rawImage);
}
