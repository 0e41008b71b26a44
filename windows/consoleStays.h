// Whether a program's console window stays open when the program ends.
//
// A double-click in Explorer gives a console program a console window of
// its own, which closes the moment the program ends: a message printed just
// before is gone before anyone reads it. So when a program ends on an error
// (a non-zero status) and no other process shares its console, the console
// waits for Enter (windows/consoleStays.cpp). Started from a command prompt,
// the prompt shares the console and stays anyway: nothing waits.
#ifndef WINDOWS_CONSOLE_STAYS_H
#define WINDOWS_CONSOLE_STAYS_H

// status: what the program passes to exit; processesOnConsole: what
// GetConsoleProcessList counts, the program included (0: it has no console).
inline bool consoleStaysOpen(int status, unsigned long processesOnConsole)
{
    return status != 0 && processesOnConsole == 1;
}

// What the console says before it waits (standard error, after whatever
// the program printed).
const char* const consoleStaysMessage =
    "The program could not go on. If you opened it from inside the zip,\n"
    "extract the whole zip into a folder, then start the program there.\n"
    "Press Enter to close this window.\n";

#endif
