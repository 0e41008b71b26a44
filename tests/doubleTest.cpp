// Behaviour of the GLUT/GL/GLU double that the other behaviour tests rely on.
#include "double.h"
#include "platformGl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the callbacks below saw, in order: "name window args...".
std::vector<std::string> seen;

// Adds the current window's id to the text, so an entry such as "key A 3,4 in 1" shows both which
// callback ran and which window was current while it ran.
void note(const std::string& what)
{
    seen.push_back(what + " in " + std::to_string(glutGetWindow()));
}

void drawScene()
{
    note("display");
}
// Posts a redisplay from inside the display callback, so a test can tell whether such a request
// joins the pass under way or waits for the next one.
void drawAndAskAgain()
{
    note("display");
    glutPostRedisplay();
}
// Logs the size passed in beside the size glutGet reports, which shows whether the window already
// had its new size when the callback ran.
void reshapeScene(int w, int h)
{
    note("reshape " + std::to_string(w) + "x" + std::to_string(h) + " sees " +
         std::to_string(glutGet(GLUT_WINDOW_WIDTH)) + "x" +
         std::to_string(glutGet(GLUT_WINDOW_HEIGHT)));
}
void keyboard(unsigned char key, int x, int y)
{
    // The cast is needed because std::string's operator+ takes a char; an unsigned char does not
    // match it.
    note(std::string("key ") + char(key) + " " + std::to_string(x) + "," + std::to_string(y));
}
void mouse(int button, int state, int x, int y)
{
    // Button and state are logged as numbers. GLUT_LEFT_BUTTON and GLUT_DOWN are both 0, so a left
    // press begins "mouse 0 0".
    note("mouse " + std::to_string(button) + " " + std::to_string(state) + " " + std::to_string(x) +
         "," + std::to_string(y));
}
void motion(int x, int y)
{
    note("motion " + std::to_string(x) + "," + std::to_string(y));
}
void passive(int x, int y)
{
    note("passive " + std::to_string(x) + "," + std::to_string(y));
}

// Writes to seen directly instead of through note(): a timer belongs to no window, and what
// matters is the virtual time at which it ran.
void timer(int value)
{
    seen.push_back("timer " + std::to_string(value) + " at " + std::to_string(fake::now()));
}
// Re-arms itself every 20 ms, the way the demos' timers do.
void ticker(int value)
{
    timer(value);
    // The delay counts from the virtual time of this call, so a first run at 20 leads to runs at
    // 40, 60 and so on. One timer is always pending afterwards.
    glutTimerFunc(20, ticker, value);
}

// The double and the seen log both outlive a single test, so each test starts by clearing them.
// Without that, window ids, the clock and logged calls would carry over and the exact numbers
// expected below would not hold.
class DoubleTest : public testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        seen.clear();
    }
};

TEST_F(DoubleTest, WindowsGetIdsInOrderAndTheNewestIsCurrent)
{
    EXPECT_EQ(fake::currentWindow(), 0);
    const int mainWindow = glutCreateWindow("mainWindow");
    EXPECT_EQ(mainWindow, 1);
    EXPECT_EQ(fake::currentWindow(), 1);
    // Creating a sub-window makes it current too, just as a top-level window does.
    const int sub = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(fake::currentWindow(), 2);
    EXPECT_EQ(fake::window(sub)->parent, mainWindow);
    const int other = glutCreateWindow("other");
    EXPECT_EQ(other, 3);
    EXPECT_EQ(fake::window(other)->parent, 0);
    EXPECT_EQ(fake::window(other)->title, "other");
    EXPECT_EQ(fake::windowIds(), (std::vector<int> {1, 2, 3}));

    glutSetWindow(mainWindow);
    EXPECT_EQ(glutGetWindow(), mainWindow);
    glutSetWindow(42);  // unknown: GLUT leaves the current window alone
    EXPECT_EQ(glutGetWindow(), mainWindow);
    EXPECT_EQ(fake::window(42), nullptr);
    // A sub-window of an unknown parent is refused with 0, leaves the current window alone and
    // uses up no id: the next successful creation below gets 4, right after 3.
    EXPECT_EQ(glutCreateSubWindow(42, 0, 0, 10, 10), 0);
    EXPECT_EQ(glutGetWindow(), mainWindow);

    // Destroying a window takes its sub-windows with it.
    glutDestroyWindow(mainWindow);
    EXPECT_EQ(fake::windowIds(), (std::vector<int> {3}));
    // Window 3 still exists, but destroying the current window does not promote another one; 0
    // means that none is current.
    EXPECT_EQ(fake::currentWindow(), 0);
    EXPECT_EQ(glutCreateWindow("again"), 4);  // ids are not reused

    // Unlike destroying windows, a reset also restarts the numbering, so the next id is 1 again.
    fake::reset();
    EXPECT_TRUE(fake::windowIds().empty());
    EXPECT_TRUE(fake::calls().empty());
    EXPECT_EQ(glutCreateWindow("fresh"), 1);
}

TEST_F(DoubleTest, WindowsTakeTheirGeometryAndModeFromInitOrAsPassed)
{
    const int plain = glutCreateWindow("plain");  // freeglut's defaults
    EXPECT_EQ(fake::window(plain)->width, 300);
    EXPECT_EQ(fake::window(plain)->height, 300);
    EXPECT_EQ(fake::window(plain)->x, -1);
    EXPECT_EQ(fake::window(plain)->y, -1);
    EXPECT_EQ(fake::window(plain)->displayMode, 0u);

    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(620, 640);
    glutInitWindowPosition(50, 60);
    // The GLUT flags are plain int constants; the cast matches the unsigned value being compared
    // and avoids a mixed-sign comparison.
    EXPECT_EQ(fake::initDisplayMode(), unsigned(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH));
    EXPECT_EQ(fake::initWindowWidth(), 620);
    EXPECT_EQ(fake::initWindowHeight(), 640);
    EXPECT_EQ(fake::initWindowX(), 50);
    EXPECT_EQ(fake::initWindowY(), 60);
    const int mainWindow = glutCreateWindow("A demo");
    // This pointer is read again after the slider has been created, so a window's record has to
    // stay at the same address while others are added.
    const fake::Window* w = fake::window(mainWindow);
    EXPECT_EQ(w->title, "A demo");
    EXPECT_EQ(w->x, 50);
    EXPECT_EQ(w->y, 60);
    EXPECT_EQ(w->width, 620);
    EXPECT_EQ(w->height, 640);
    EXPECT_EQ(w->displayMode, unsigned(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH));

    // A sub-window keeps what it was given, negative sizes included, and the
    // display mode in force when it was created.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    // GLUT_DEPTH was dropped just before this call, so the slider's mode differs from its parent's
    // and shows that the mode is taken at creation.
    const int slider = glutCreateSubWindow(mainWindow, 1, -41, -1, 40);
    const fake::Window* s = fake::window(slider);
    EXPECT_EQ(s->x, 1);
    EXPECT_EQ(s->y, -41);
    EXPECT_EQ(s->width, -1);
    EXPECT_EQ(s->height, 40);
    EXPECT_EQ(s->displayMode, unsigned(GLUT_DOUBLE | GLUT_RGB));

    // Moves and resizes take effect at once, on the current window only,
    // without calling back.
    glutReshapeFunc(reshapeScene);
    // The slider is still current because it was created last, so the move and the resize go to it
    // and not to the main window.
    glutPositionWindow(1, 599);
    glutReshapeWindow(618, 40);
    EXPECT_EQ(s->x, 1);
    EXPECT_EQ(s->y, 599);
    EXPECT_EQ(s->width, 618);
    EXPECT_EQ(s->height, 40);
    EXPECT_EQ(w->width, 620);
    // reshapeScene is registered on the slider, yet the resize did not call it; in these tests a
    // reshape callback runs only when fake::reshape delivers the event.
    EXPECT_TRUE(seen.empty());
}

TEST_F(DoubleTest, GlutGetAnswersForTheCurrentWindow)
{
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 0);  // no window yet
    glutInitWindowSize(620, 640);
    glutInitWindowPosition(5, 7);
    glutInitDisplayMode(GLUT_DOUBLE);
    const int mainWindow = glutCreateWindow("mainWindow");
    const int sub = glutCreateSubWindow(mainWindow, 11, 13, 17, 19);
    fake::advance(1234);

    struct Case {
        int window;
        GLenum query;
        int expected;
    };
    // Rows for both windows use different numbers, so an answer taken from the wrong window fails.
    // The elapsed time and the GLUT_INIT values are asked from the sub-window and still give the
    // global settings, not its own 17 by 19.
    const Case cases[] = {
        {mainWindow, GLUT_WINDOW_X, 5},
        {mainWindow, GLUT_WINDOW_Y, 7},
        {mainWindow, GLUT_WINDOW_WIDTH, 620},
        {mainWindow, GLUT_WINDOW_HEIGHT, 640},
        {mainWindow, GLUT_WINDOW_PARENT, 0},
        {sub, GLUT_WINDOW_X, 11},
        {sub, GLUT_WINDOW_Y, 13},
        {sub, GLUT_WINDOW_WIDTH, 17},
        {sub, GLUT_WINDOW_HEIGHT, 19},
        {sub, GLUT_WINDOW_PARENT, mainWindow},
        {sub, GLUT_ELAPSED_TIME, 1234},
        {sub, GLUT_INIT_WINDOW_X, 5},
        {sub, GLUT_INIT_WINDOW_Y, 7},
        {sub, GLUT_INIT_WINDOW_WIDTH, 620},
        {sub, GLUT_INIT_WINDOW_HEIGHT, 640},
        {sub, GLUT_INIT_DISPLAY_MODE, GLUT_DOUBLE},
        {sub, GLUT_SCREEN_WIDTH, 0},
    };
    for (const Case& c : cases) {
        glutSetWindow(c.window);
        EXPECT_EQ(glutGet(c.query), c.expected)
            << "query 0x" << std::hex << c.query << " in window " << c.window;
    }
}

TEST_F(DoubleTest, TimersRunOnTheVirtualClockInDueThenRegistrationOrder)
{
    glutTimerFunc(30, timer, 1);
    glutTimerFunc(10, timer, 2);
    glutTimerFunc(10, timer, 3);
    glutTimerFunc(50, timer, 4);
    // Pending timers are listed by due time, and by registration among equals: values 2 and 3 at
    // 10, then 1 at 30, then 4 at 50. ASSERT stops the test here, since the indexing below needs
    // all four.
    ASSERT_EQ(fake::pendingTimers().size(), 4u);
    EXPECT_EQ(fake::pendingTimers()[0].value, 2);
    EXPECT_EQ(fake::pendingTimers()[1].value, 3);
    EXPECT_EQ(fake::pendingTimers()[3].due, 50);

    // While each callback runs, the clock stands at that timer's due time, hence "at 10" and "at
    // 30"; only afterwards does it move on to 40.
    fake::advance(40);
    EXPECT_EQ(seen, (std::vector<std::string> {"timer 2 at 10", "timer 3 at 10", "timer 1 at 30"}));
    EXPECT_EQ(fake::now(), 40);
    ASSERT_EQ(fake::pendingTimers().size(), 1u);
    EXPECT_EQ(fake::pendingTimers()[0].value, 4);
    EXPECT_EQ(fake::pendingTimers()[0].func, timer);

    // A timer due exactly at the end of the span runs.
    seen.clear();
    fake::advance(10);
    EXPECT_EQ(seen, (std::vector<std::string> {"timer 4 at 50"}));
    EXPECT_TRUE(fake::pendingTimers().empty());
    // With nothing pending there is no timer to run, and the clock stays where it was.
    EXPECT_FALSE(fake::runNextTimer());
    EXPECT_EQ(fake::now(), 50);
}

TEST_F(DoubleTest, TimersArmedWhileAdvancingRunWhenDueWithinTheSpan)
{
    glutTimerFunc(20, ticker, 7);
    // The runs at 20, 40 and 60 each arm the next one inside the same span. The one armed at 60 is
    // due at 80, past the end at 70, so it stays pending.
    fake::advance(70);
    EXPECT_EQ(seen, (std::vector<std::string> {"timer 7 at 20", "timer 7 at 40", "timer 7 at 60"}));
    ASSERT_EQ(fake::pendingTimers().size(), 1u);
    EXPECT_EQ(fake::pendingTimers()[0].due, 80);
    EXPECT_EQ(glutGet(GLUT_ELAPSED_TIME), 70);

    seen.clear();
    // Jumps the clock from 70 straight to the due time, 80, and runs that one timer, which arms
    // itself again for 100.
    EXPECT_TRUE(fake::runNextTimer());
    EXPECT_EQ(seen, (std::vector<std::string> {"timer 7 at 80"}));
    EXPECT_EQ(fake::now(), 80);
    EXPECT_EQ(fake::pendingTimers()[0].due, 100);
}

TEST_F(DoubleTest, RedisplayRequestsAreCountedAndDrawnOncePerWindow)
{
    const int mainWindow = glutCreateWindow("mainWindow");
    glutDisplayFunc(drawScene);
    const int slider = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    glutDisplayFunc(drawAndAskAgain);
    const int bare = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);  // no display callback

    // The window created last is current, so this request goes to the one without a display
    // callback.
    glutPostRedisplay();  // bare
    glutSetWindow(slider);
    glutPostRedisplay();
    glutPostWindowRedisplay(mainWindow);
    glutPostWindowRedisplay(mainWindow);
    EXPECT_EQ(fake::window(mainWindow)->redisplays, 2);
    EXPECT_EQ(fake::window(slider)->redisplays, 1);
    EXPECT_EQ(fake::window(bare)->redisplays, 1);

    // The result counts windows drawn, not requests: the main window asked twice but is drawn
    // once, and the window without a callback is not counted, though its request is cleared as
    // well.
    EXPECT_EQ(fake::processRedisplays(), 2);
    EXPECT_EQ(seen, (std::vector<std::string> {"display in 1", "display in 2"}));
    EXPECT_EQ(fake::window(mainWindow)->redisplays, 0);
    EXPECT_EQ(fake::window(bare)->redisplays, 0);
    // The slider asked again while drawing: that waits for the next pass.
    EXPECT_EQ(fake::window(slider)->redisplays, 1);

    seen.clear();
    // The slider asks again on every draw, so a loop that repeated passes until none was left to
    // draw would not end.
    EXPECT_EQ(fake::processRedisplays(), 1);
    EXPECT_EQ(seen, (std::vector<std::string> {"display in 2"}));
}

TEST_F(DoubleTest, EventsMakeTheirWindowCurrentAndReachItsCallbacks)
{
    const int mainWindow = glutCreateWindow("mainWindow");
    glutDisplayFunc(drawScene);
    glutReshapeFunc(reshapeScene);
    glutKeyboardFunc(keyboard);
    // Callbacks are registered on the current window, so from here on they belong to the slider;
    // the display, reshape and keyboard callbacks above stay with the main window.
    const int slider = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passive);
    glutSetWindow(mainWindow);
    glutPostRedisplay();

    fake::reshape(mainWindow, 640, 480);
    // Nothing is logged for this key, but the event still makes its window current, as the next
    // line checks.
    fake::key(slider, 'x', 1, 2);  // the slider has no keyboard callback
    EXPECT_EQ(fake::currentWindow(), slider);
    fake::key(mainWindow, 'A', 3, 4);
    fake::mouse(slider, GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6);
    fake::motion(slider, 7, 8);
    fake::passive(slider, 9, 10);
    // Delivering a display directly also uses up the request posted above, so the main window's
    // count is 0 at the end.
    fake::display(mainWindow);
    fake::key(99, 'q');  // unknown window: nothing happens
    EXPECT_EQ(seen,
              (std::vector<std::string> {
                  "reshape 640x480 sees 640x480 in 1",
                  "key A 3,4 in 1",
                  "mouse 0 0 5,6 in 2",
                  "motion 7,8 in 2",
                  "passive 9,10 in 2",
                  "display in 1",
              }));
    EXPECT_EQ(fake::window(mainWindow)->redisplays, 0);
    EXPECT_EQ(fake::currentWindow(), mainWindow);
}

TEST_F(DoubleTest, RegistrationsAreRecordedWithTheirCallback)
{
    const char* argv[] = {"./halvex", "-sync", nullptr};
    int argc = 2;
    // argc and argv[0] are what the log keeps of this call. The cast is needed because glutInit
    // takes a char** while string literals are const.
    glutInit(&argc, const_cast<char**>(argv));
    glutCreateWindow("mainWindow");
    glutDisplayFunc(drawScene);
    glutTimerFunc(20, timer, 5);
    // In the double this call returns at once and only notes that the loop was entered, so the
    // test can go on to look at the log.
    glutMainLoop();
    EXPECT_TRUE(fake::mainLoopEntered());

    const std::vector<fake::Call>& log = fake::calls();
    ASSERT_EQ(fake::callNames(),
              (std::vector<std::string> {"glutInit", "glutCreateWindow", "glutDisplayFunc",
                                         "glutTimerFunc", "glutMainLoop"}));
    EXPECT_EQ(log[0].text, "./halvex");
    EXPECT_EQ(log[0].args, (std::vector<double> {2}));
    EXPECT_EQ(log[0].window, 0);
    EXPECT_EQ(log[1].text, "mainWindow");
    EXPECT_EQ(log[1].window, 0);  // current before the call
    EXPECT_EQ(log[2].pointer, reinterpret_cast<const void*>(drawScene));
    EXPECT_EQ(log[2].window, 1);
    EXPECT_EQ(log[3].pointer, reinterpret_cast<const void*>(timer));
    // The delay and the value are logged as arguments, while the callback is kept apart in
    // pointer.
    EXPECT_EQ(log[3].args, (std::vector<double> {20, 5}));
}

TEST_F(DoubleTest, GlCallsRecordTheCurrentWindowAndTheirArguments)
{
    glVertex3f(1, 2, 3);  // before any window
    const int mainWindow = glutCreateWindow("mainWindow");
    // 0.5 and 0.25 are exact in binary, so the floats can be compared with doubles for equality
    // after the conversion.
    glColor3f(0.5f, 0.25f, 1);
    const int sub = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    gluOrtho2D(0, 618, 0, 40);
    glutSetWindow(mainWindow);
    // Four bytes are enough although the call names a 1024 by 512 picture: the double must record
    // the address and not read the pixels.
    unsigned char pixels[4] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1024, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    const std::vector<fake::Call> log = fake::calls();
    // The window calls are logged among the GL calls: glutCreateWindow is entry 1,
    // glutCreateSubWindow 3 and glutSetWindow 5, which is why the GL calls sit at 0, 2, 4 and 6.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].name, "glVertex3f");
    EXPECT_EQ(log[0].window, 0);
    EXPECT_EQ(log[0].args, (std::vector<double> {1, 2, 3}));
    EXPECT_EQ(log[2].name, "glColor3f");
    EXPECT_EQ(log[2].window, mainWindow);
    EXPECT_EQ(log[2].args, (std::vector<double> {0.5, 0.25, 1}));
    EXPECT_EQ(log[4].name, "gluOrtho2D");
    EXPECT_EQ(log[4].window, sub);
    EXPECT_EQ(log[4].args, (std::vector<double> {0, 618, 0, 40}));
    EXPECT_EQ(log[6].name, "glTexImage2D");
    EXPECT_EQ(log[6].window, mainWindow);
    // Of the nine parameters the eight numeric ones are in args; the pixel address is in pointer.
    EXPECT_EQ(
        log[6].args,
        (std::vector<double> {GL_TEXTURE_2D, 0, GL_RGB, 1024, 512, 0, GL_RGB, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(log[6].pointer, pixels);

    fake::clearCalls();
    EXPECT_TRUE(fake::calls().empty());
    glEnd();
    EXPECT_EQ(fake::callsNamed("glEnd").size(), 1u);
}

// Each array is exactly as long as GL reads, so reading more shows up
// under AddressSanitizer as well as in the values.
TEST_F(DoubleTest, ArrayArgumentsAreExpandedToTheLengthGlReads)
{
    glutCreateWindow("mainWindow");
    const GLfloat four[4] = {1, 2, 3, 4};
    const GLfloat three[3] = {5, 6, 7};
    const GLfloat one[1] = {8};
    // The second argument decides how many values are read: four for a position or colour, three
    // for a direction, one for a cutoff, attenuation or shininess.
    glLightfv(GL_LIGHT0, GL_POSITION, four);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, three);
    glLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, one);
    glLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, one);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, four);
    glMaterialfv(GL_BACK, GL_SHININESS, one);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, four);
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, one);
    const GLuint names[2] = {3, 9};
    glDeleteTextures(2, names);

    const std::vector<std::vector<double>> expected = {
        {GL_LIGHT0, GL_POSITION, 1, 2, 3, 4},
        {GL_LIGHT0, GL_SPOT_DIRECTION, 5, 6, 7},
        {GL_LIGHT0, GL_SPOT_CUTOFF, 8},
        {GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 8},
        {GL_FRONT, GL_DIFFUSE, 1, 2, 3, 4},
        {GL_BACK, GL_SHININESS, 8},
        {GL_LIGHT_MODEL_AMBIENT, 1, 2, 3, 4},
        {GL_LIGHT_MODEL_TWO_SIDE, 8},
        {2, 3, 9},
    };
    const std::vector<fake::Call>& log = fake::calls();
    // The extra entry is glutCreateWindow at index 0, so the expected row i belongs to log entry i
    // + 1.
    ASSERT_EQ(log.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log[i + 1].args, expected[i]) << log[i + 1].name;
}

TEST_F(DoubleTest, RenderingStateStaysWithTheWindowItWasSetIn)
{
    const int mainWindow = glutCreateWindow("mainWindow");
    const int slider = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    // Runs while the slider is current. The main window enables lighting next, and the slider's
    // set must still be empty afterwards.
    glDisable(GL_LIGHTING);
    glutSetWindow(mainWindow);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glShadeModel(GL_FLAT);

    const fake::Window* m = fake::window(mainWindow);
    const fake::Window* s = fake::window(slider);
    EXPECT_EQ(m->enabled, (std::set<unsigned> {GL_LIGHTING, GL_TEXTURE_2D}));
    EXPECT_TRUE(s->enabled.empty());
    // glIsEnabled answers for the current window, which is the main one here.
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_FLOAT_EQ(m->clearColor[2], 0.3f);
    EXPECT_FLOAT_EQ(s->clearColor[2], 0);
    EXPECT_EQ(m->shadeModel, unsigned(GL_FLAT));
    // The slider never set a shade model, so it keeps GL's initial one, GL_SMOOTH.
    EXPECT_EQ(s->shadeModel, unsigned(GL_SMOOTH));
}

TEST_F(DoubleTest, TextureNamesCountFromOneAgainAfterReset)
{
    GLuint first[2] = {};
    GLuint second[1] = {};
    // No window exists in this test; names are handed out all the same, in one sequence across
    // calls: 1 and 2, then 3.
    glGenTextures(2, first);
    glGenTextures(1, second);
    EXPECT_EQ(first[0], 1u);
    EXPECT_EQ(first[1], 2u);
    EXPECT_EQ(second[0], 3u);
    EXPECT_EQ(fake::callsNamed("glGenTextures")[0].args, (std::vector<double> {2}));
    fake::reset();
    glGenTextures(1, second);
    EXPECT_EQ(second[0], 1u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DoubleTest, ReadPixelsZeroesExactlyTheRowsItWouldWrite)
{
    struct Case {
        GLint alignment;
        GLsizei width, height;
        GLenum format;
        size_t bytes;
    };
    // Three RGB pixels make a 9-byte row. Aligned to 4, the first row takes 12 bytes and the last
    // only 9, 21 in all; aligned to 1, it is 9 + 9 = 18. Two RGBA pixels fill 8 bytes and need no
    // padding, and a width of 0 writes nothing.
    const Case cases[] = {
        {4, 3, 2, GL_RGB, 12 + 9},  // rows padded to 4 bytes, the last one not
        {1, 3, 2, GL_RGB, 18},
        {4, 2, 2, GL_RGBA, 16},
        {4, 0, 2, GL_RGB, 0},
    };
    for (const Case& c : cases) {
        unsigned char buffer[64];
        // The filler is not zero, so the run of zeros counted below ends where the writing
        // stopped. The 64 bytes leave room past the largest case, 21.
        std::memset(buffer, 0xAA, sizeof buffer);
        // The alignment is set for each case because it stays in force until changed.
        glPixelStorei(GL_PACK_ALIGNMENT, c.alignment);
        glReadPixels(0, 0, c.width, c.height, c.format, GL_UNSIGNED_BYTE, buffer);
        size_t zeros = 0;
        while (zeros < sizeof buffer && buffer[zeros] == 0)
            ++zeros;
        EXPECT_EQ(zeros, c.bytes) << c.width << "x" << c.height << " aligned to " << c.alignment;
        EXPECT_EQ(buffer[c.bytes], 0xAA);
    }
}

}  // namespace
