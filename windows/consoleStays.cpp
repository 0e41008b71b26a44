// Linked into every program on Windows, with exit wrapped (-Wl,--wrap=exit):
// every call of exit comes here first, the programs' own and freeglut's, and
// so does the end of main. A program that ends on an error in a console of
// its own keeps that console open until Enter (consoleStays.h says when).
#include "consoleStays.h"

#include <windows.h>

#include <stdio.h>

// The linker names them: __wrap_exit stands for exit, and __real_exit is
// the C library's exit itself.
extern "C" [[noreturn]] void __real_exit(int status);

// The program's own windows are hidden while the console waits: nobody
// draws them any more.
static BOOL CALLBACK hideWindow(HWND window, LPARAM)
{
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

extern "C" [[noreturn]] void __wrap_exit(int status)
{
    DWORD processes[2];  // enough to tell one from more
    if (consoleStaysOpen(status, GetConsoleProcessList(processes, 2))) {
        EnumThreadWindows(GetCurrentThreadId(), hideWindow, 0);
        fflush(stdout);
        fprintf(stderr, "\n%s", consoleStaysMessage);
        int c;
        do
            c = getchar();
        while (c != '\n' && c != EOF);
    }
    __real_exit(status);
}
