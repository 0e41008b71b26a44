// Linked into every program on Windows. The C runtime writes standard output
// and error in text mode, "\r\n" for each "\n"; in binary mode a pipe or a
// file gets the very bytes the programs write on Linux, and the console
// shows a lone "\n" as a new line all the same.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

static int binaryOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return 0;
}

// Before main, so before the first line is printed.
static const int outputIsBinary = binaryOutput();
