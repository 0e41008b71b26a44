/*
 * The picture of the textured demos and its texture object.
 *
 * "earth.raw" is a raw image without header: 1024 x 512 pixels of three
 * bytes (red, green, blue), row after row, the bottom row first. It is read
 * in one block straight into rawImage, whose memory has exactly the file's
 * layout, and then uploaded once as the texture texName.
 */
#include "texture.h"

#include <cstdio>
#include <cstdlib>

GLubyte rawImage[imageHeight][imageWidth][3];
GLuint texName = 0;

/*
 * Fills rawImage from earth.raw in the current directory, or ends the
 * program with status 1 when the file cannot be opened. A short file, or
 * one that opens but cannot be read (a directory of that name), leaves the
 * rest of the picture black; bytes past the picture are ignored.
 */
void readRawImage()
{
    FILE* file = fopen(imageFileName, "rb");
    if (file == NULL) {
        printf("Unable to open file: %s\n", imageFileName);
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
