/*
 * shot: pictures and animations of a demo's whole window, sliders included,
 * as the X server shows it.
 *
 *   shot --program NAME --picture FILE.png [--frame N] [INPUT] [--shrink N]
 *   shot --program NAME --record FILE.webp (--frames N | --seconds S) [INPUT]
 *        [--shrink N] [--quality Q] [--keep-frames DIR]
 *
 *   INPUT: [--keys KEYS] [--keys-at FRAME:KEYS]... [--drag F0:F1:X0,Y0:X1,Y1]...
 *
 * Every option has this one name and is given at most once, except the
 * input's, which may come again and again. scripts/shot.sh PROGRAM OPTIONS
 * builds the program, the frame hook and this tool, then runs
 * "shot --program PROGRAM OPTIONS"; ./run.sh PROGRAM --screenshot FILE.png
 * is scripts/shot.sh PROGRAM --picture FILE.png, and ./run.sh PROGRAM
 * --record FILE.webp is scripts/shot.sh PROGRAM --record FILE.webp.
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
 * --picture writes frame N (default 50, one second in) as a PNG.
 *
 * --record writes N frames, or S seconds of 50 frames, from frame 3 on (so
 * that keys typed at the start are in all of them), 20 ms each as at the
 * program's own 50 frames a second, as an animated WebP that loops. Each
 * frame is encoded whole, lossy at quality Q (1 to 100, default 70), with
 * libwebp: a frame that only patched the one before it would carry that
 * one's losses on, and the patches' edges would show. --keep-frames DIR
 * also writes every frame of the animation as it was read from the screen
 * into DIR, as frame000001.png on (the tests hold the decoded animation
 * against them).
 *
 * --shrink N (1 to 16) makes the picture or animation N times smaller each
 * way, every pixel the mean of N x N on the screen (the textured demos' animations on
 * the project's page are half size).
 *
 * It says "Wrote FILE (...)" when done. Exit status 0 when the file was
 * written; 1 with a message on stderr when not (the program's own output is
 * shown then), and no file of that name is left behind; 2 with a message
 * for a wrong command line.
 */
#include "kit/files.h"
#include "kit/pixels.h"
#include "kit/process.h"
#include "kit/wait.h"
#include "kit/xserver.h"
#include "plomatCatalogue.h"

#include <stb_image_write.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int startMs = 60000;  // the program's first frame
const int stepMs = 30000;   // from one frame to the next
const int firstRecordedFrame = 3;
const int keysInAfter = 2;           // keys typed at frame F are in from F + 2 on
const int defaultPictureFrame = 50;  // one second in
const int framesPerSecond = 50;      // the programs' timer
const int frameMs = 1000 / framesPerSecond;
const int defaultQuality = 70;  // libwebp's 0 to 100
const int webpMethod = 4;       // libwebp's 0 (fast) to 6 (small): its default

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char usage[] =
    "usage: shot --program NAME --picture FILE.png [--frame N] [INPUT] [--shrink N]\n"
    "       shot --program NAME --record FILE.webp (--frames N | --seconds S) [INPUT]\n"
    "            [--shrink N] [--quality Q] [--keep-frames DIR]\n"
    "INPUT: [--keys KEYS] [--keys-at FRAME:KEYS]... [--drag F0:F1:X0,Y0:X1,Y1]...\n";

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
    int seconds = 0;
    std::string keepFrames;  // a folder for the animation's frames as read
    std::vector<KeysAt> keys;
    std::vector<Drag> drags;
    int quality = defaultQuality;
    int shrink = 1;
    int last = 0;  // the last frame the program shows

    std::string output() const { return picture.empty() ? record : picture; }
};

int wholeNumber(const std::string& text, const std::string& option, int largest = 1000000)
{
    char* end = nullptr;
    errno = 0;
    long number = strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || number < 1 || number > largest)
        throw UsageError(option + " takes a whole number from 1 to " + std::to_string(largest) +
                         ", not \"" + text + "\"");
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

KeysAt parseKeysAt(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw UsageError("--keys-at takes FRAME:KEYS, not \"" + text + "\"");
    return {wholeNumber(text.substr(0, colon), "--keys-at"), text.substr(colon + 1)};
}

const plomat::CatalogueProgram& catalogueProgram(const std::string& name)
{
    try {
        return plomat::program(name);
    } catch (const std::invalid_argument&) {
        throw UsageError("no program \"" + name +
                         "\" in the catalogue: " + plomat::programNames(' '));
    }
}

// The file's folder must be there and its name end in ending.
void checkOutput(const std::string& path, const std::string& ending, const char* what)
{
    if (path.size() <= ending.size() ||
        path.compare(path.size() - ending.size(), std::string::npos, ending) != 0)
        throw UsageError(std::string("the ") + what + "'s name must end in " + ending + ": " +
                         path);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder))
        throw UsageError("no such folder: " + folder.string());
}

// What the options say together, once each has been read.
void checkTogether(Command& command, const std::set<std::string>& given)
{
    if (!command.program)
        throw UsageError("--program is needed");
    if (command.picture.empty() && command.record.empty())
        throw UsageError("either --picture or --record is needed");
    if (!command.picture.empty() && !command.record.empty())
        throw UsageError("either --picture or --record, not both");
    auto refuse = [&](const char* option, const char* with) {
        if (given.count(option))
            throw UsageError(std::string(option) + " goes with " + with);
    };
    if (!command.picture.empty()) {
        checkOutput(command.picture, ".png", "picture");
        refuse("--frames", "--record (a picture takes --frame)");
        refuse("--seconds", "--record");
        refuse("--quality", "--record");
        refuse("--keep-frames", "--record");
        if (!given.count("--frame"))
            command.frame = defaultPictureFrame;
        for (const KeysAt& keys : command.keys)
            if (keys.frame + keysInAfter > command.frame)
                throw UsageError("keys typed at frame " + std::to_string(keys.frame) +
                                 " are in only from frame " +
                                 std::to_string(keys.frame + keysInAfter) + ": ask for --frame " +
                                 std::to_string(keys.frame + keysInAfter) + " or later");
    } else {
        checkOutput(command.record, ".webp", "animation");
        refuse("--frame", "--picture (an animation takes --frames or --seconds)");
        if (given.count("--frames") == given.count("--seconds"))
            throw UsageError("--record takes either --frames or --seconds");
        if (command.seconds)
            command.frames = command.seconds * framesPerSecond;
        if (!command.keepFrames.empty() && !std::filesystem::is_directory(command.keepFrames))
            throw UsageError("no such folder: " + command.keepFrames);
    }
    command.last =
        command.picture.empty() ? firstRecordedFrame + command.frames - 1 : command.frame;
    for (const KeysAt& keys : command.keys)
        if (keys.frame > command.last)
            throw UsageError("keys at frame " + std::to_string(keys.frame) +
                             " come after the last frame, " + std::to_string(command.last));
    for (const Drag& drag : command.drags)
        if (drag.to > command.last)
            throw UsageError("a drag ends after the last frame, " + std::to_string(command.last));
}

Command parse(int argc, char** argv)
{
    Command command;
    std::set<std::string> given;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0)
            throw UsageError("options start with --, not \"" + option + "\"");
        if (i + 1 >= argc)
            throw UsageError(option + " needs a value");
        const std::string value = argv[++i];
        // The input's options may come again and again, the others once.
        static const std::set<std::string> once = {"--program", "--picture", "--frame",
                                                   "--record",  "--frames",  "--seconds",
                                                   "--quality", "--shrink",  "--keep-frames"};
        if (once.count(option) && !given.insert(option).second)
            throw UsageError(option + " is given twice");
        if (option == "--program")
            command.program = &catalogueProgram(value);
        else if (option == "--picture")
            command.picture = value;
        else if (option == "--frame")
            command.frame = wholeNumber(value, option);
        else if (option == "--record")
            command.record = value;
        else if (option == "--frames")
            command.frames = wholeNumber(value, option);
        else if (option == "--seconds")
            command.seconds = wholeNumber(value, option, 1000000 / framesPerSecond);
        else if (option == "--keep-frames")
            command.keepFrames = value;
        else if (option == "--quality")
            command.quality = wholeNumber(value, option, 100);
        else if (option == "--shrink")
            command.shrink = wholeNumber(value, option, 16);
        else if (option == "--keys")
            command.keys.push_back({1, value});
        else if (option == "--keys-at")
            command.keys.push_back(parseKeysAt(value));
        else if (option == "--drag")
            command.drags.push_back(parseDrag(value));
        else
            throw UsageError("unknown option " + option);
    }
    checkTogether(command, given);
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

// An animated WebP that loops, built frame by frame. Every frame is a key
// frame, encoded whole and on its own: libwebp's smaller sub-frames, patches
// on the frame before, are chosen by comparing the frames as read, not as
// decoded, so that one patch's losses stay in the next frames, and small
// changes below the lossy threshold (a light moving slowly) never reach the
// picture at all.
class Animation {
public:
    Animation(int width, int height, int quality)
    {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_))
            throw Failure("libwebp is not the version this was built with");
        options.anim_params.loop_count = 0;  // for ever
        options.kmax = 1;                    // every frame a key frame
        options.kmin = 0;
        encoder_.reset(WebPAnimEncoderNew(width, height, &options));
        if (!encoder_)
            throw Failure("libwebp cannot make an animation of " + std::to_string(width) + "x" +
                          std::to_string(height));
        config_.lossless = 0;
        config_.quality = float(quality);
        config_.method = webpMethod;
    }

    void add(const Picture& frame)
    {
        WebPPicture picture;
        if (!WebPPictureInit(&picture))
            throw Failure("libwebp is not the version this was built with");
        picture.width = frame.width;
        picture.height = frame.height;
        picture.use_argb = 1;
        const bool added = WebPPictureImportRGB(&picture, frame.rgb.data(), frame.width * 3) &&
            WebPAnimEncoderAdd(encoder_.get(), &picture, endMs_, &config_);
        WebPPictureFree(&picture);
        if (!added)
            throw Failure(std::string("libwebp cannot encode a frame: ") +
                          WebPAnimEncoderGetError(encoder_.get()));
        endMs_ += frameMs;
    }

    void write(const std::string& path)
    {
        WebPData data;
        WebPDataInit(&data);
        // The last frame lasts until endMs_.
        if (!WebPAnimEncoderAdd(encoder_.get(), nullptr, endMs_, nullptr) ||
            !WebPAnimEncoderAssemble(encoder_.get(), &data))
            throw Failure(std::string("libwebp cannot make the animation: ") +
                          WebPAnimEncoderGetError(encoder_.get()));
        const bool written =
            kit::writeFile(path, std::string(reinterpret_cast<const char*>(data.bytes), data.size));
        WebPDataClear(&data);
        if (!written)
            throw Failure("cannot write " + path);
    }

private:
    struct Delete {
        void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
    };
    std::unique_ptr<WebPAnimEncoder, Delete> encoder_;
    WebPConfig config_;
    int endMs_ = 0;
};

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

void shoot(const Command& command)
{
    Run run(command);
    std::optional<Animation> animation;  // made when its size is known
    try {
        for (int frame = 1; frame <= command.last; frame++) {
            run.waitForFrame(frame, frame == 1 ? startMs : stepMs);
            if (!command.picture.empty() && frame == command.frame)
                writePng(command.picture, shrink(run.capture(), command.shrink));
            if (!command.record.empty() && frame >= firstRecordedFrame) {
                const Picture picture = shrink(run.capture(), command.shrink);
                if (!animation)
                    animation.emplace(picture.width, picture.height, command.quality);
                animation->add(picture);
                if (!command.keepFrames.empty()) {
                    char name[32];
                    snprintf(name, sizeof name, "/frame%06d.png", frame - firstRecordedFrame + 1);
                    writePng(command.keepFrames + name, picture);
                }
            }
            if (frame < command.last) {
                run.sendInput(frame);
                run.goOn();
            }
        }
    } catch (const std::exception& failure) {
        throw Failure(std::string(failure.what()) + "\n--- what the program wrote:\n" +
                      run.output());
    }
    if (animation)
        animation->write(command.record);
}

// What was written, for the user.
std::string summary(const Command& command)
{
    std::string what = command.program->name;
    if (!command.picture.empty())
        what += ", frame " + std::to_string(command.frame);
    else
        what +=
            ", " + std::to_string(command.frames) + " frames of " + std::to_string(frameMs) + " ms";
    for (const KeysAt& keys : command.keys)
        if (keys.frame == 1)
            what += ", keys \"" + keys.keys + "\"";
    return "Wrote " + command.output() + " (" + what + ")";
}

}  // namespace

int main(int argc, char** argv)
{
    Command command;
    try {
        command = parse(argc, argv);
    } catch (const UsageError& error) {
        fprintf(stderr, "shot: %s\n%s", error.what(), usage);
        return 2;
    }
    // A failed run leaves no file that might pass for a good one.
    std::error_code ignored;
    std::filesystem::remove(command.output(), ignored);
    try {
        shoot(command);
    } catch (const std::exception& error) {
        std::filesystem::remove(command.output(), ignored);
        fprintf(stderr, "shot: %s\n", error.what());
        return 1;
    }
    printf("%s\n", summary(command).c_str());
    return 0;
}
