// A storm of random events for one program: its own sources, main included,
// on the GLUT/GL double, hit by a long seeded run of everything that a user
// and a window system can throw at it. Every key code but Escape, presses and
// releases of any button anywhere on and around the sliders, drags in and out
// of the band where a knob follows the pointer, hovering, reshapes of the
// main window from 0 x 0 to 4000 x 4000, timer ticks, paging chains started
// and cut, and redisplays.
//
// After every event (and every timer callback) the program must hold:
//   - it has neither crashed nor ended;
//   - every knob it draws lies on its travel wherever the track has room for
//     one, and agrees with the value its slider last handed the program;
//   - every value a slider hands the program is finite, and a fraction from
//     0 to 1 wherever the track has room;
//   - every number it passes to GL, GLU or GLUT is finite, it makes no call
//     that it has no business making, glBegin and glEnd and the pushes and
//     pops pair up, and only vertex data goes between glBegin and glEnd;
//   - sub-windows are never asked to shrink below one pixel;
//   - the animation timer is pending exactly once;
//   - nothing complains: neither the toolkit's lookup nor the double, which
//     reports on standard error the misuse that freeglut would stop for.
//
// PLOMAT_STORM_SEED picks the run (a number, or "random" for a fresh one) and
// PLOMAT_STORM_EVENTS its length; the same seed replays the same run.
//
// Built once per program, with the file of its family (lightingStorm.cpp or
// textureStorm.cpp) that tells the storm about its sliders and its scene.
// STORM_SANITIZED marks a build with the sanitizers, which runs a shorter
// storm by default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../dice.h"
#include "platformGl.h"
#include "storm.h"
#include "support.h"

using namespace behaviour;

namespace {

// What every program calls: GLUT's frame, the toolkit's sub-windows and
// drawing, and the camera and frame of the scene.
const char* const frameCalls[] = {
    "glutInit",
    "glutInitDisplayMode",
    "glutInitWindowSize",
    "glutInitWindowPosition",
    "glutCreateWindow",
    "glutCreateSubWindow",
    "glutDisplayFunc",
    "glutReshapeFunc",
    "glutKeyboardFunc",
    "glutMouseFunc",
    "glutMotionFunc",
    "glutPassiveMotionFunc",
    "glutTimerFunc",
    "glutMainLoop",
    "glutSetWindow",
    "glutGetWindow",
    "glutGet",
    "glutPositionWindow",
    "glutReshapeWindow",
    "glutPostRedisplay",
    "glutPostWindowRedisplay",
    "glutSwapBuffers",
    "glClear",
    "glClearColor",
    "glEnable",
    "glDisable",
    "glViewport",
    "glMatrixMode",
    "glLoadIdentity",
    "gluOrtho2D",
    "gluLookAt",
    "glFrustum",
    "glRotatef",
    "glBegin",
    "glEnd",
    "glVertex2f",
    "glVertex3f",
    "glColor3f",
    "glRectf",
    "glFlush",
    "glPolygonMode",
};

// All that GL accepts between glBegin and glEnd, of what the programs use.
const char* const vertexCalls[] = {"glVertex2f", "glVertex3f", "glNormal3f", "glTexCoord2f",
                                   "glColor3f"};

// ------------------------------------------------------ the toolkit's knobs

// A knob covers knob - 20 to knob + 22 along its track and travels from 23
// to length - 26; a track shorter than this has no room for it.
const int lowestKnob = 23;
const int knobAboveEnd = 26;
const int travelLoss = 49;
const int knobReach = 19;  // a press this close to the knob grabs it
// The knob's face, its second rectangle, starts this far below its position
// (its box at knob - 20, inside a 3-pixel bevel).
const int knobFaceOffset = 17;
// A drag follows the pointer strictly between 3 and length - 6.
const int bandLow = 3;
const int bandHigh = 6;

// How far a value read back may stray from the knob's own fraction: the
// fraction goes through a float on its way.
const double fractionTolerance = 1e-5;

// ---------------------------------------------------------------- settings

const char* const seedVariable = "PLOMAT_STORM_SEED";
const char* const eventsVariable = "PLOMAT_STORM_EVENTS";
const std::uint64_t defaultSeed = 20240607;
#if defined(STORM_SANITIZED) || defined(__SANITIZE_ADDRESS__)
const long defaultEvents = 10000;
#else
const long defaultEvents = 100000;
#endif

std::uint64_t stormSeed()
{
    const char* text = std::getenv(seedVariable);
    if (!text || !*text)
        return defaultSeed;
    if (std::strcmp(text, "random") == 0)
        return (std::uint64_t(std::random_device {}()) << 32) ^ std::random_device {}();
    return std::strtoull(text, nullptr, 0);
}

long stormEvents()
{
    const char* text = std::getenv(eventsVariable);
    return text && *text ? std::strtol(text, nullptr, 0) : defaultEvents;
}

// ---------------------------------------------- the end that must not come

// The program may end only on Escape, which the storm never types. Should
// it end anyway, exit() runs this: it says so on the real standard error
// (the storm captures the other) and fails the test.
int realStderr = -1;
bool stormRunning = false;
char endedMessage[256];

void reportUnexpectedEnd()
{
    if (!stormRunning)
        return;
    ssize_t ignored = write(realStderr, endedMessage, std::strlen(endedMessage));
    (void)ignored;
    _exit(1);
}

// ------------------------------------------------------------------- storm

struct Slider {
    int window = 0;
    bool vertical = false;
    int knob = 0;               // as last drawn
    bool drawn = false;         // drawn in the current event
    double fraction = 0;        // as last read back from the program
    bool valueChanged = false;  // in the current event
};

// Nesting in one window's rendering context during an event.
struct Nesting {
    bool inBegin = false;
    int matrices = 0;
    int attributes = 0;
    int rectangles = 0;  // since the last glClear, for the toolkit's knobs
};

class Storm {
public:
    Storm(std::uint64_t seed, long events) : seed_(seed), events_(events), dice_(seed)
    {
        for (const char* name : frameCalls)
            roles_[name] = Role::plain;
        for (int i = 0; i < stormFamily.sceneCallCount; ++i)
            roles_[stormFamily.sceneCalls[i]] = Role::plain;
        for (const char* name : vertexCalls)
            roles_[name] = Role::vertexData;
        const std::pair<const char*, Role> special[] = {
            {"glBegin", Role::begin},
            {"glEnd", Role::end},
            {"glPushMatrix", Role::pushMatrix},
            {"glPopMatrix", Role::popMatrix},
            {"glPushAttrib", Role::pushAttrib},
            {"glPopAttrib", Role::popAttrib},
            {"glClear", Role::clear},
            {"glRectf", Role::rectangle},
            {"glutReshapeWindow", Role::windowSize},
            {"glutCreateSubWindow", Role::windowSize},
        };
        for (const auto& entry : special)
            roles_[entry.first] = entry.second;
    }

    // Runs the storm; false with failure() set at the first broken rule.
    bool run()
    {
        std::snprintf(endedMessage, sizeof endedMessage,
                      "%s ended during the storm; replay with %s=%llu\n", programUnderTest().name,
                      seedVariable, (unsigned long long)seed_);
        if (realStderr < 0)
            realStderr = dup(2);
        std::atexit(reportUnexpectedEnd);
        stormRunning = true;

        captureOutput();
        start();
        for (event_ = 1; event_ <= events_ && failure_.empty(); ++event_) {
            if (event_ % outputChunk == 0) {
                checkOutput();
                captureOutput();
            }
            const bool touchesSliders = nextEvent();
            if (touchesSliders)
                drawSliders();
            checkEvent();
        }
        checkOutput();
        stormRunning = false;
        return failure_.empty();
    }

    const std::string& failure() const { return failure_; }

private:
    // Output is looked at every so many events.
    static const long outputChunk = 2000;
    static const int recentCount = 12;

    const std::uint64_t seed_;
    const long events_;
    Dice dice_;
    long event_ = 0;
    std::string failure_;
    std::string recent_[recentCount];  // what the last events were

    int main_ = 0;
    std::vector<Slider> sliders_;
    int lastPressed_ = 0;           // the slider that the latest press went to
    std::vector<Nesting> nesting_;  // by window id
    // What each allowed call means to the checks; a call not in it is not allowed.
    enum class Role {
        plain,
        vertexData,
        begin,
        end,
        pushMatrix,
        popMatrix,
        pushAttrib,
        popAttrib,
        clear,
        rectangle,
        windowSize
    };
    std::unordered_map<std::string, Role> roles_;

    // -------------------------------------------------------- start-up

    void start()
    {
        note("start-up and the first reshape");
        fake::reset();
        runMain();

        main_ = window;
        std::vector<int> ids = fake::windowIds();
        for (int id : ids) {
            if (id == main_)
                continue;
            Slider slider;
            slider.window = id;
            slider.vertical =
                stormFamily.sliderIsVertical[sliders_.size() % stormFamily.sliderCount];
            sliders_.push_back(slider);
        }
        if (!fake::mainLoopEntered() || sliders_.size() != std::size_t(stormFamily.sliderCount)) {
            fault("the program did not start: " + std::to_string(ids.size()) + " windows");
            return;
        }
        for (int i = 0; i < stormFamily.sliderCount; ++i)
            sliders_[i].fraction = stormFamily.sentFraction(i);
        nesting_.assign(ids.back() + 1, Nesting());

        fake::reshape(main_, programUnderTest().width, programUnderTest().height);
        drawSliders();
        checkEvent();
    }

    // ----------------------------------------------------------- events

    // Delivers one random event; true when it may have moved a knob.
    bool nextEvent()
    {
        struct Kind {
            int weight;  // in hundredths of all events
            void (Storm::*deliver)();
            bool movesKnobs;
        };
        static const Kind kinds[] = {
            {22, &Storm::typeKey, false}, {10, &Storm::press, true}, {8, &Storm::release, true},
            {22, &Storm::move, true},     {10, &Storm::hover, true}, {5, &Storm::reshape, true},
            {12, &Storm::tick, true},     {3, &Storm::page, true},   {8, &Storm::redisplay, false},
        };
        int roll = dice_.between(1, 100);
        for (const Kind& kind : kinds) {
            roll -= kind.weight;
            if (roll <= 0) {
                (this->*kind.deliver)();
                return kind.movesKnobs;
            }
        }
        return false;
    }

    // Any key code but Escape, mostly over the scene, now and then over a
    // slider (which hands it on to the scene).
    void typeKey()
    {
        int key = dice_.between(0, 254);
        if (key >= 27)
            ++key;
        const int target = dice_.chance(85) ? main_ : pickSlider().window;
        note("key %d in window %d", key, target);
        fake::key(target, static_cast<unsigned char>(key), dice_.between(-5, 2000),
                  dice_.between(-5, 2000));
    }

    // A press with any button: half of them on or right around the knob,
    // the others anywhere along the track and beyond its ends.
    void press()
    {
        const int index = dice_.between(0, stormFamily.sliderCount - 1);
        const Slider& slider = sliders_[index];
        const int along = dice_.chance(50)
            ? slider.knob + dice_.between(-knobReach - 2, knobReach + 2)
            : anywhereAlong(slider);
        lastPressed_ = index;
        mouse(slider, GLUT_DOWN, along, anywhereAcross(slider));
    }

    void release()
    {
        const Slider& slider = dice_.chance(60) ? sliders_[lastPressed_] : pickSlider();
        mouse(slider, GLUT_UP, anywhereAlong(slider), anywhereAcross(slider));
    }

    void mouse(const Slider& slider, int state, int along, int across)
    {
        const int button = dice_.between(0, 2);
        int x, y;
        windowPoint(slider, along, across, &x, &y);
        note("button %d %s in window %d at (%d, %d)", button, state == GLUT_DOWN ? "down" : "up",
             slider.window, x, y);
        fake::mouse(slider.window, button, state, x, y);
    }

    // Motion with a button held, mostly in the slider last pressed, mostly
    // inside the band where a grabbed knob follows the pointer.
    void move()
    {
        const Slider& slider = dice_.chance(80) ? sliders_[lastPressed_] : pickSlider();
        const int extent = trackExtent(slider);
        const bool inBand = extent - bandHigh - 1 > bandLow && dice_.chance(60);
        const int along =
            inBand ? dice_.between(bandLow + 1, extent - bandHigh - 1) : anywhereAlong(slider);
        int x, y;
        windowPoint(slider, along, anywhereAcross(slider), &x, &y);
        note("drag in window %d to (%d, %d)", slider.window, x, y);
        fake::motion(slider.window, x, y);
    }

    void hover()
    {
        const Slider& slider = pickSlider();
        const int along =
            dice_.chance(40) ? slider.knob + dice_.between(-25, 25) : anywhereAlong(slider);
        int x, y;
        windowPoint(slider, along, anywhereAcross(slider), &x, &y);
        note("hover in window %d at (%d, %d)", slider.window, x, y);
        fake::passive(slider.window, x, y);
    }

    // The main window at any size from 0 x 0 to 4000 x 4000, often tiny or
    // around the sizes where a track just has room for its knob.
    void reshape()
    {
        int width, height;
        const int kind = dice_.between(1, 10);
        if (kind <= 3) {
            width = dice_.between(0, 60);
            height = dice_.between(0, 60);
        } else if (kind <= 5) {
            width = dice_.between(40, 100);
            height = dice_.between(40, 120);
        } else if (kind <= 9) {
            width = dice_.between(0, 4000);
            height = dice_.between(0, 4000);
        } else {
            width = dice_.chance(50) ? 0 : 4000;
            height = dice_.chance(50) ? 0 : 4000;
        }
        note("reshape to %d x %d", width, height);
        fake::reshape(main_, width, height);
    }

    // Time passes: mostly a tick or two, now and then seconds.
    void tick()
    {
        const int kind = dice_.between(1, 100);
        const int ms = kind <= 70 ? dice_.between(1, 40)
            : kind <= 95          ? dice_.between(41, 600)
                                  : dice_.between(601, 3000);
        note("%d ms pass", ms);
        passTime(ms);
    }

    // A press in the groove beside the knob, held while the paging repeats
    // (or not yet), and mostly let go again.
    void page()
    {
        const int index = dice_.between(0, stormFamily.sliderCount - 1);
        const Slider& slider = sliders_[index];
        const int side = dice_.chance(50) ? -1 : 1;
        const int along = slider.knob + side * (knobReach + 1 + dice_.between(0, 300));
        const int button = dice_.between(0, 2);
        const int held = dice_.between(0, 1500);
        const bool letGo = dice_.chance(70);
        int x, y;
        windowPoint(slider, along, anywhereAcross(slider), &x, &y);
        note("paging in window %d from (%d, %d), held %d ms%s", slider.window, x, y, held,
             letGo ? ", then let go" : "");

        lastPressed_ = index;
        fake::mouse(slider.window, button, GLUT_DOWN, x, y);
        readValues();
        passTime(held);
        if (letGo && failure_.empty())
            fake::mouse(slider.window, button, GLUT_UP, x, y);
    }

    // GLUT's main loop draws whatever asked to be drawn.
    void redisplay()
    {
        note("redisplay");
        fake::processRedisplays();
    }

    // Lets ms of virtual time pass, one timer at a time, the values checked
    // after each, since every repeat of a paging chain hands one on.
    void passTime(long ms)
    {
        const long end = fake::now() + ms;
        for (;;) {
            std::vector<fake::Timer> pending = fake::pendingTimers();
            if (pending.empty() || pending.front().due > end)
                break;
            fake::runNextTimer();
            readValues();
            if (!failure_.empty())
                return;
        }
        fake::advance(end - fake::now());
    }

    // Draws every slider, as GLUT does when their windows are exposed, so
    // that their knobs can be seen.
    void drawSliders()
    {
        for (const Slider& slider : sliders_)
            fake::display(slider.window);
    }

    // ------------------------------------------------------- positions

    Slider& pickSlider() { return sliders_[dice_.between(0, stormFamily.sliderCount - 1)]; }

    // The sub-window's size along the track and across it.
    int trackExtent(const Slider& slider) const
    {
        const fake::Window* w = fake::window(slider.window);
        return w ? (slider.vertical ? w->height : w->width) : 0;
    }
    int crossExtent(const Slider& slider) const
    {
        const fake::Window* w = fake::window(slider.window);
        return w ? (slider.vertical ? w->width : w->height) : 0;
    }

    // Mostly on the track and just beyond its ends, now and then as far as
    // X coordinates go.
    int anywhereAlong(const Slider& slider)
    {
        if (dice_.chance(10))
            return dice_.between(-32768, 32767);
        return dice_.between(-20, trackExtent(slider) + 20);
    }
    int anywhereAcross(const Slider& slider)
    {
        if (dice_.chance(5))
            return dice_.between(-32768, 32767);
        return dice_.between(-10, crossExtent(slider) + 10);
    }

    // GLUT's window coordinates, counted down from the top, of a point along
    // and across the track, counted up from the bottom on a vertical one.
    void windowPoint(const Slider& slider, int along, int across, int* x, int* y) const
    {
        if (slider.vertical) {
            *x = across;
            *y = trackExtent(slider) - along;
        } else {
            *x = along;
            *y = across;
        }
    }

    // --------------------------------------------------------- checking

    void checkEvent()
    {
        if (!failure_.empty())
            return;
        checkCalls();
        readValues();
        checkKnobs();
        checkTimer();
        fake::clearCalls();
    }

    // Every call of the event: allowed, finite, well nested; the knobs that
    // the toolkit drew are noted.
    void checkCalls()
    {
        // Vertices and normals alternate: the last two names spare most look-ups.
        const std::string* recentName[2] = {nullptr, nullptr};
        Role recentRole[2] = {Role::plain, Role::plain};
        for (const fake::Call& call : fake::calls()) {
            Role role;
            if (recentName[0] && call.name == *recentName[0]) {
                role = recentRole[0];
            } else if (recentName[1] && call.name == *recentName[1]) {
                role = recentRole[1];
            } else {
                auto found = roles_.find(call.name);
                if (found == roles_.end())
                    return fault("a call the program has no business making: " + describe(call));
                role = found->second;
            }
            recentName[1] = recentName[0];
            recentRole[1] = recentRole[0];
            recentName[0] = &call.name;
            recentRole[0] = role;

            for (double value : call.args)
                if (!std::isfinite(value))
                    return fault("a value that is not finite: " + describe(call));
            if (role == Role::windowSize) {
                const std::size_t size = call.args.size() - 2;
                if (call.args[size] < 1 || call.args[size + 1] < 1)
                    return fault("a window without a pixel: " + describe(call));
            }
            if (call.window <= 0 || call.window >= int(nesting_.size()))
                continue;
            Nesting& nesting = nesting_[call.window];
            if (nesting.inBegin && role != Role::end && role != Role::vertexData)
                return fault("between glBegin and glEnd: " + describe(call));
            switch (role) {
            case Role::begin:
                if (nesting.inBegin)
                    return fault("glBegin inside glBegin: " + describe(call));
                nesting.inBegin = true;
                break;
            case Role::end:
                if (!nesting.inBegin)
                    return fault("glEnd without glBegin: " + describe(call));
                nesting.inBegin = false;
                break;
            case Role::pushMatrix:
                ++nesting.matrices;
                break;
            case Role::popMatrix:
                if (--nesting.matrices < 0)
                    return fault("glPopMatrix without glPushMatrix: " + describe(call));
                break;
            case Role::pushAttrib:
                ++nesting.attributes;
                break;
            case Role::popAttrib:
                if (--nesting.attributes < 0)
                    return fault("glPopAttrib without glPushAttrib: " + describe(call));
                break;
            case Role::clear:
                nesting.rectangles = 0;
                break;
            case Role::rectangle:
                if (++nesting.rectangles == 2)
                    noteKnob(call);
                break;
            default:
                break;
            }
        }
        for (std::size_t id = 0; id < nesting_.size(); ++id) {
            const Nesting& nesting = nesting_[id];
            if (nesting.inBegin || nesting.matrices != 0 || nesting.attributes != 0)
                return fault("window " + std::to_string(id) +
                             " ended the event inside glBegin or with a push not popped");
        }
    }

    // The second rectangle a slider draws is its knob's face.
    void noteKnob(const fake::Call& call)
    {
        for (Slider& slider : sliders_) {
            if (slider.window != call.window)
                continue;
            slider.knob = int(slider.vertical ? call.args[1] : call.args[0]) + knobFaceOffset;
            slider.drawn = true;
        }
    }

    // The values the sliders handed the program, seen through what their
    // callbacks stored.
    void readValues()
    {
        for (int i = 0; i < stormFamily.sliderCount && failure_.empty(); ++i) {
            Slider& slider = sliders_[i];
            const double fraction = stormFamily.sentFraction(i);
            if (fraction == slider.fraction)
                continue;  // NaN never equals itself: it always counts as new
            slider.fraction = fraction;
            slider.valueChanged = true;
            if (!std::isfinite(fraction))
                fault("slider " + std::to_string(i + 1) +
                      " handed its callback a value that is not finite");
            else if (trackExtent(slider) > travelLoss &&
                     (fraction < -fractionTolerance || fraction > 1 + fractionTolerance))
                fault("slider " + std::to_string(i + 1) + " handed its callback " +
                      std::to_string(fraction) + ", outside 0 to 1, on a track " +
                      std::to_string(trackExtent(slider)) + " pixels long");
        }
    }

    // Every knob drawn in this event lies on its travel, where its track has
    // room, and agrees with the value its slider handed on in this event.
    void checkKnobs()
    {
        for (int i = 0; i < stormFamily.sliderCount && failure_.empty(); ++i) {
            Slider& slider = sliders_[i];
            const int extent = trackExtent(slider);
            if (slider.drawn && extent >= travelLoss &&
                (slider.knob < lowestKnob || slider.knob > extent - knobAboveEnd))
                fault("slider " + std::to_string(i + 1) + " drew its knob at " +
                      std::to_string(slider.knob) + ", off its travel from " +
                      std::to_string(lowestKnob) + " to " + std::to_string(extent - knobAboveEnd));
            if (slider.drawn && slider.valueChanged && extent > travelLoss) {
                const double shown = double(slider.knob - lowestKnob) / (extent - travelLoss);
                if (std::fabs(shown - slider.fraction) > fractionTolerance)
                    fault("slider " + std::to_string(i + 1) + " handed on " +
                          std::to_string(slider.fraction) + " but draws its knob at the fraction " +
                          std::to_string(shown));
            }
            slider.drawn = false;
            slider.valueChanged = false;
        }
    }

    // One animation tick is always on its way: never none, never two.
    void checkTimer()
    {
        int animation = 0;
        for (const fake::Timer& pending : fake::pendingTimers())
            if (pending.func == timer)
                ++animation;
        if (animation != 1 && failure_.empty())
            fault(std::to_string(animation) + " animation timers pending instead of one");
    }

    // ----------------------------------------------------------- output

    void captureOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }

    // The toolkit's lookup never fails, no value printed is "nan" or "inf",
    // and nothing is said on standard error.
    void checkOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (!failure_.empty())
            return;
        if (out.find("tarv: _tarvCurrentSlider() failed!") != std::string::npos)
            return fault("the toolkit's lookup failed");
        for (const char* value : {"= nan", "= -nan", "= inf", "= -inf"})
            if (out.find(value) != std::string::npos)
                return fault(std::string("the program printed a value that is not finite: \"") +
                             value + "\"");
        if (!err.empty())
            fault("standard error: " + err.substr(0, 2000));
    }

    // ---------------------------------------------------------- reports

    template <typename... Args>
    void note(const char* format, Args... args)
    {
        char text[160];
        std::snprintf(text, sizeof text, format, args...);
        recent_[event_ % recentCount] = text;
    }
    void note(const char* text) { recent_[event_ % recentCount] = text; }

    static std::string describe(const fake::Call& call)
    {
        std::ostringstream out;
        out << call.name << "(";
        for (std::size_t i = 0; i < call.args.size(); ++i)
            out << (i ? ", " : "") << call.args[i];
        out << ") in window " << call.window;
        return out.str();
    }

    void fault(const std::string& what)
    {
        if (!failure_.empty())
            return;
        std::ostringstream out;
        out << what << "\nat event " << event_ << " of " << events_ << "; replay with "
            << seedVariable << "=" << seed_ << " " << eventsVariable << "=" << event_
            << "\nthe last events, oldest first:\n";
        for (long e = std::max(0L, event_ - recentCount + 1); e <= event_; ++e)
            out << "  " << e << ": " << recent_[e % recentCount] << "\n";
        failure_ = out.str();
    }
};

TEST(Storm, HoldsTogetherUnderRandomEvents)
{
    const std::uint64_t seed = stormSeed();
    const long events = stormEvents();
    // On the real standard error, so that even a crash shows the seed.
    std::fprintf(stderr, "%s storm: %s=%llu, %ld events\n", programUnderTest().name, seedVariable,
                 (unsigned long long)seed, events);
    SCOPED_TRACE(std::string(seedVariable) + "=" + std::to_string(seed));

    // A program that reads a picture reads it from the folder it starts in.
    std::optional<PictureFolder> folder;
    if (plomat::readsPicture(programUnderTest())) {
        folder.emplace();
        ASSERT_TRUE(folder->ready());
    }
    Storm storm(seed, events);
    EXPECT_TRUE(storm.run()) << storm.failure();
}

}  // namespace
