/*
 * shot: pictures and animations of a demo's whole window, sliders included,
 * as the X server shows it. scripts/shot.sh (and so ./run.sh --screenshot and
 * --record) runs it:
 *
 *   shot --program NAME
 *        (--picture FILE.png --frame N | --record FILE.webp --frames N)
 *        [--keys KEYS] [--keys-at FRAME:KEYS]... [--drag FROM:TO:X0,Y0:X1,Y1]...
 *        [--shrink N] [--quality Q]
 *
 * NAME is a program of the build's catalogue. The tool starts a private Xvfb
 * (1280x1024x24, on a display it picks itself), runs the program in the data
 * folder (the textured demos read earth.raw there) with the frame hook
 * preloaded in its holding mode, and steps it: the hook stops the program
 * before every tick of its animation timer, and at each stop the window
 * holds one frame, the Nth stop frame N.
 * Frame 1 is the first frame shown, at t = 0; frame N comes N - 1 ticks
 * later. So a picture of frame N is the same picture on any machine, at any
 * load.
 *
 * At each stop the tool reads the window, then sends the input due at that
 * frame through XTest and lets the program go on:
 *   --keys KEYS          typed at frame 1 (in effect from frame 3 on)
 *   --keys-at F:KEYS     typed at frame F (in effect from frame F + 2 on)
 *   --drag F0:F1:X0,Y0:X1,Y1
 *                        button 1 pressed at X0,Y0 (window pixels from the
 *                        top left) at frame F0, moved in a straight line one
 *                        step a frame, released at X1,Y1 at frame F1
 * Keys go to the window under the pointer (no window manager): the pointer
 * is put on the scene, away from the sliders, before they are typed.
 *
 * --picture writes frame N as a PNG. --record writes N frames from frame 3 on
 * (so that keys typed at the start are in all of them), 20 ms each as at the
 * program's own 50 frames a second, looping, as an animated WebP made by
 * img2webp (Debian: webp), lossy at quality Q (default 70). --shrink N makes
 * an animation N times smaller each way, every pixel the mean of N x N on
 * the screen (for the animations on the project's page, which must stay
 * small).
 *
 * Exit status 0 when the file was written; 1 with a message on stderr when
 * not (the program's own output is shown then); 2 for a wrong command line.
 */
#include "kit/files.h"
#include "kit/pixels.h"
#include "kit/process.h"
#include "kit/wait.h"
#include "kit/xserver.h"
#include "plomatCatalogue.h"

#include <stb_image_write.h>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int startMs = 60000;  // the program's first frame
const int stepMs = 30000;   // from one frame to the next
const int encodeMs = 600000;
const int firstRecordedFrame = 3;
const int frameMs = 20;  // the programs' timer: 50 frames a second

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- The command line -------------------------------------------------------

struct Drag {
    int from = 0, to = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct KeysAt {
    int frame = 0;
    std::string keys;
};

struct Command {
    const plomat::CatalogueProgram* program = nullptr;
    std::string picture;  // a still...
    int frame = 0;
    std::string record;  // ...or an animation
    int frames = 0;
    std::vector<KeysAt> keys;
    std::vector<Drag> drags;
    int quality = 70;  // img2webp's -q
    int shrink = 1;
};

int wholeNumber(const std::string& text, const char* what)
{
    char* end = nullptr;
    errno = 0;
    long number = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || number < 1 || number > 1000000)
        throw UsageError(std::string(what) + " takes a whole number from 1, not \"" + text + "\"");
    return int(number);
}

Drag parseDrag(const std::string& text)
{
    Drag drag;
    char tail;
    if (sscanf(text.c_str(), "%d:%d:%d,%d:%d,%d%c", &drag.from, &drag.to, &drag.x0, &drag.y0,
               &drag.x1, &drag.y1, &tail) != 6 ||
        drag.from < 1 || drag.to <= drag.from)
        throw UsageError("--drag takes FROM:TO:X0,Y0:X1,Y1 with frames 1 <= FROM < TO, not \"" +
                         text + "\"");
    return drag;
}

Command parse(int argc, char** argv)
{
    Command command;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            throw UsageError(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--program") {
            try {
                command.program = &plomat::program(value);
            } catch (const std::invalid_argument&) {
                throw UsageError("no program " + value + " in the catalogue");
            }
        } else if (option == "--picture")
            command.picture = value;
        else if (option == "--frame")
            command.frame = wholeNumber(value, "--frame");
        else if (option == "--record")
            command.record = value;
        else if (option == "--frames")
            command.frames = wholeNumber(value, "--frames");
        else if (option == "--quality")
            command.quality = wholeNumber(value, "--quality");
        else if (option == "--shrink")
            command.shrink = wholeNumber(value, "--shrink");
        else if (option == "--keys")
            command.keys.push_back({1, value});
        else if (option == "--keys-at") {
            const size_t colon = value.find(':');
            if (colon == std::string::npos)
                throw UsageError("--keys-at takes FRAME:KEYS, not \"" + value + "\"");
            command.keys.push_back(
                {wholeNumber(value.substr(0, colon), "--keys-at"), value.substr(colon + 1)});
        } else if (option == "--drag")
            command.drags.push_back(parseDrag(value));
        else
            throw UsageError("unknown option " + option);
    }
    if (!command.program)
        throw UsageError("--program is needed");
    if (command.picture.empty() == command.record.empty())
        throw UsageError("either --picture and --frame or --record and --frames");
    if (!command.picture.empty() && command.frame == 0)
        throw UsageError("--picture needs --frame");
    if (!command.record.empty() && command.frames == 0)
        throw UsageError("--record needs --frames");
    return command;
}

// --- Pictures -------------------------------------------------------------------

// RGB rows from the top, 3 bytes a pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Every pixel the mean of factor x factor pixels; what does not fill a whole
// square at the right and bottom edges is left out.
Picture shrink(const Picture& picture, int factor)
{
    if (factor == 1)
        return picture;
    Picture small;
    small.width = picture.width / factor;
    small.height = picture.height / factor;
    small.rgb.resize(size_t(small.width) * small.height * 3);
    for (int y = 0; y < small.height; y++)
        for (int x = 0; x < small.width; x++)
            for (int channel = 0; channel < 3; channel++) {
                int sum = 0;
                for (int dy = 0; dy < factor; dy++)
                    for (int dx = 0; dx < factor; dx++)
                        sum +=
                            picture
                                .rgb[((size_t(y) * factor + dy) * picture.width + x * factor + dx) *
                                         3 +
                                     channel];
                small.rgb[(size_t(y) * small.width + x) * 3 + channel] =
                    (unsigned char)((sum + factor * factor / 2) / (factor * factor));
            }
    return small;
}

void writePng(const std::string& path, const Picture& picture)
{
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                        picture.width * 3))
        throw Failure("cannot write " + path);
}

void writePpm(const std::string& path, const Picture& picture)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        throw Failure("cannot write " + path);
    fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    const bool written =
        fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    if (fclose(file) != 0 || !written)
        throw Failure("cannot write " + path);
}

// img2webp, lossy at the quality given: smooth shading and a photograph
// need far fewer bytes so than losslessly or in a GIF's 256 colours.
void encodeAnimation(const std::string& path, const std::vector<std::string>& frames, int quality,
                     const kit::TempFolder& work)
{
    kit::Command command;
    command.argv = {kit::findOnPath("img2webp"), "-loop", "0", "-lossy", "-q",
                    std::to_string(quality),     "-m",    "4", "-d",     std::to_string(frameMs)};
    if (command.argv[0].empty())
        throw Failure("img2webp is missing (Debian: webp)");
    command.argv.insert(command.argv.end(), frames.begin(), frames.end());
    command.argv.push_back("-o");
    command.argv.push_back(path);
    command.output = kit::Output::file;
    command.outputFile = work / "img2webp.log";
    const kit::Finished finished = kit::run(command, encodeMs);
    if (finished.status != 0)
        throw Failure("img2webp failed: " + finished.output);
}

// --- Stepping the program -----------------------------------------------------------

// The program with the frame hook holding it, on a server of its own.
class Run {
public:
    explicit Run(const Command& command) : command_(command)
    {
        const char* hook = plomat::toolPath("frameHook");
        kit::Command start;
        start.argv = {command.program->path};
        start.folder = plomat::dataDir;
        start.environment = kit::displayEnvironment(server_.name());
        start.environment.push_back({"LD_PRELOAD", hook});
        start.environment.push_back({"PLOMAT_HOLD", "1"});
        start.unset = kit::frameHookSettings;
        start.output = kit::Output::file;
        start.outputFile = work_ / "output";
        program_ = std::make_unique<kit::Process>(start);
    }

    const kit::TempFolder& work() const { return work_; }
    std::string output() { return program_->output(); }

    // Waits for the program's stop at frame; throws when it ended instead.
    void waitForFrame(int frame, int timeoutMs)
    {
        bool ended = false;
        auto stopped = [&] {
            siginfo_t info {};
            // Only looks: the process stays for kit::Process to reap.
            if (waitid(P_PID, id_t(program_->pid()), &info,
                       WSTOPPED | WEXITED | WNOHANG | WNOWAIT) != 0)
                return ended = true;
            if (info.si_pid == 0)
                return false;
            ended = info.si_code != CLD_STOPPED;
            return true;
        };
        if (!kit::waitUntil(stopped, timeoutMs))
            throw Failure("no frame " + std::to_string(frame) + " after " +
                          std::to_string(timeoutMs / 1000) + " s");
        if (ended)
            throw Failure("the program ended before frame " + std::to_string(frame));
        if (frame == 1)
            findWindow();
    }

    void goOn()
    {
        server_.sync();
        kill(program_->pid(), SIGCONT);
    }

    void sendInput(int frame)
    {
        bool dragging = false;
        for (const Drag& drag : command_.drags) {
            if (frame < drag.from || frame > drag.to)
                continue;
            dragging = true;
            const double along = double(frame - drag.from) / (drag.to - drag.from);
            pointAt(int(drag.x0 + along * (drag.x1 - drag.x0) + 0.5),
                    int(drag.y0 + along * (drag.y1 - drag.y0) + 0.5));
            if (frame == drag.from)
                server_.press();
            if (frame == drag.to)
                server_.release();
        }
        for (const KeysAt& keys : command_.keys) {
            if (keys.frame != frame)
                continue;
            // The scene, away from the sliders along the top and left edges;
            // during a drag the pointer stays on its slider, which hands keys
            // on to the program.
            if (!dragging)
                pointAt(frame_.width * 3 / 4, frame_.height * 3 / 4);
            for (char key : keys.keys)
                server_.type(std::string(1, key));
        }
    }

    // The window as the screen shows it, sub-windows included.
    Picture capture()
    {
        Picture picture;
        picture.width = frame_.width;
        picture.height = frame_.height;
        picture.rgb.reserve(size_t(frame_.width) * frame_.height * 3);
        for (const kit::Rgb& pixel : server_.pixels(frame_)) {
            picture.rgb.push_back((unsigned char)pixel.r);
            picture.rgb.push_back((unsigned char)pixel.g);
            picture.rgb.push_back((unsigned char)pixel.b);
        }
        return picture;
    }

private:
    const Command& command_;
    kit::TempFolder work_ {"plomatShot"};
    kit::XServer server_;
    std::unique_ptr<kit::Process> program_;
    kit::Rect frame_;

    // Frame 1 is on the screen, so the window is there: the program's main
    // window is the one top-level window shown on this server of its own.
    void findWindow()
    {
        ::Window window = 0;
        for (::Window topLevel : server_.children(server_.root()))
            if (server_.viewable(topLevel))
                window = topLevel;
        if (!window)
            throw Failure("the program shows no window");
        frame_ = server_.geometry(window);
    }

    // Window pixels to screen pixels.
    void pointAt(int x, int y) { server_.movePointer(frame_.x + x, frame_.y + y); }
};

int lastFrame(const Command& command)
{
    int last = command.picture.empty() ? firstRecordedFrame + command.frames - 1 : command.frame;
    for (const KeysAt& keys : command.keys)
        if (keys.frame > last)
            throw UsageError("keys at frame " + std::to_string(keys.frame) +
                             " come after the last frame");
    for (const Drag& drag : command.drags)
        if (drag.to > last)
            throw UsageError("a drag ends after the last frame");
    return last;
}

void shoot(const Command& command)
{
    const int last = lastFrame(command);
    Run run(command);
    std::vector<std::string> recorded;
    try {
        for (int frame = 1; frame <= last; frame++) {
            run.waitForFrame(frame, frame == 1 ? startMs : stepMs);
            if (!command.picture.empty() && frame == command.frame)
                writePng(command.picture, run.capture());
            if (!command.record.empty() && frame >= firstRecordedFrame) {
                char name[32];
                snprintf(name, sizeof name, "frame%06d.ppm", frame);
                recorded.push_back(run.work() / name);
                writePpm(recorded.back(), shrink(run.capture(), command.shrink));
            }
            if (frame < last) {
                run.sendInput(frame);
                run.goOn();
            }
        }
    } catch (const std::exception& failure) {
        throw Failure(std::string(failure.what()) + "\n--- what the program wrote:\n" +
                      run.output());
    }
    if (!command.record.empty())
        encodeAnimation(command.record, recorded, command.quality, run.work());
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        shoot(parse(argc, argv));
    } catch (const UsageError& error) {
        fprintf(stderr, "shot: %s\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        fprintf(stderr, "shot: %s\n", error.what());
        return 1;
    }
    return 0;
}
