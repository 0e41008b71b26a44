// Behaviour of the GLUT/GL/GLU double that the other behaviour tests rely on.
#include "double.h"
#include "platformGl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the callbacks below saw, in order: "name window args...".
std::vector<std::string> seen;

// Adds the id of the current window to each entry, so the expected strings check both that a
// callback ran and which window was current while it ran. The id is asked for at call time, hence
// it must be called from inside the callback.
void note(const std::string& what)
{
    seen.push_back(what + " in " + std::to_string(glutGetWindow()));
}

void drawScene()
{
    note("display");
}
// Posts a redisplay from inside the display callback. It tests that such a request is kept for a
// later pass, neither lost nor drawn again in the same one.
void drawAndAskAgain()
{
    note("display");
    glutPostRedisplay();
}
// Asks glutGet for the size during the callback as well as noting the arguments. An entry like
// "reshape 640x480 sees 640x480 in 1" therefore proves that the window already has its new size
// when the callback runs.
void reshapeScene(int w, int h)
{
    note("reshape " + std::to_string(w) + "x" + std::to_string(h) + " sees " +
         std::to_string(glutGet(GLUT_WINDOW_WIDTH)) + "x" +
         std::to_string(glutGet(GLUT_WINDOW_HEIGHT)));
}
void keyboard(unsigned char key, int x, int y)
{
    // The cast is needed because std::string's operator+ takes only the string's own character
    // type, and key is an unsigned char.
    note(std::string("key ") + char(key) + " " + std::to_string(x) + "," + std::to_string(y));
}
void mouse(int button, int state, int x, int y)
{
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

// Writes the virtual time instead of a window, so it bypasses note(). The entry "timer 2 at 10"
// shows that the clock stands at the timer's own due time while it runs, not at the end of the
// span being advanced.
void timer(int value)
{
    seen.push_back("timer " + std::to_string(value) + " at " + std::to_string(fake::now()));
}
// Re-arms itself every 20 ms, the way the demos' timers do.
void ticker(int value)
{
    timer(value);
    // A GLUT timer fires once, so each run has to arm the next. The delay counts from the moment
    // of this call: a run at 20 makes the next one due at 40.
    glutTimerFunc(20, ticker, value);
}

class DoubleTest : public testing::Test {
protected:
    // The double's state and seen both live outside the fixture, so a fresh fixture object does
    // not clear them. Without these two calls, window ids, the clock and noted entries would carry
    // over from the test before and break the exact values expected below.
    void SetUp() override
    {
        fake::reset();
        seen.clear();
    }
};

TEST_F(DoubleTest, WindowsGetIdsInOrderAndTheNewestIsCurrent)
{
    // Id 0 stands for "no window": it is what the double reports before the first window exists,
    // and also what a top-level window has as its parent.
    EXPECT_EQ(fake::currentWindow(), 0);
    const int mainWindow = glutCreateWindow("mainWindow");
    EXPECT_EQ(mainWindow, 1);
    EXPECT_EQ(fake::currentWindow(), 1);
    const int sub = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(fake::currentWindow(), 2);
    EXPECT_EQ(fake::window(sub)->parent, mainWindow);
    // Created while the sub-window is current, yet it gets parent 0: only glutCreateSubWindow sets
    // a parent, and it takes the one it is passed.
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
    // An unknown parent makes the creation fail with 0, and a failed creation must not change the
    // current window either.
    EXPECT_EQ(glutCreateSubWindow(42, 0, 0, 10, 10), 0);
    EXPECT_EQ(glutGetWindow(), mainWindow);

    // Reset also restarts the numbering, so the next window is 1 again rather than 4. Tests that
    // write ids into their expected strings depend on this.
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

    // The init calls only set values for windows created later, so they must come before
    // glutCreateWindow. The double's own copies are checked first, then the window that took them.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(620, 640);
    glutInitWindowPosition(50, 60);
    EXPECT_EQ(fake::initDisplayMode(), unsigned(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH));
    EXPECT_EQ(fake::initWindowWidth(), 620);
    EXPECT_EQ(fake::initWindowHeight(), 640);
    EXPECT_EQ(fake::initWindowX(), 50);
    EXPECT_EQ(fake::initWindowY(), 60);
    const int mainWindow = glutCreateWindow("A demo");
    // This pointer is read again after the sub-window has been created, so the double has to keep
    // a window at the same address when others are added.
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
    // The slider has been current since its creation, so the callback above is its own and these
    // calls change it alone: from 1,-41 to 1,599 and from -1x40 to 618x40. The main window must
    // still be 620 wide, and an empty seen shows that no reshape callback ran.
    glutPositionWindow(1, 599);
    glutReshapeWindow(618, 40);
    EXPECT_EQ(s->x, 1);
    EXPECT_EQ(s->y, 599);
    EXPECT_EQ(s->width, 618);
    EXPECT_EQ(s->height, 40);
    EXPECT_EQ(w->width, 620);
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
    // No timers are armed, so this only moves the clock; GLUT_ELAPSED_TIME must then answer 1234.
    fake::advance(1234);

    struct Case {
        int window;
        GLenum query;
        int expected;
    };
    // Each row names its own window, so the rows do not depend on their order. The GLUT_INIT_ rows
    // ask from the sub-window but expect the init values, 620 and not its own 17, because those
    // answers belong to no window.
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
        // std::hex stays in force for the rest of the message, so the window id is printed in
        // hexadecimal too; ids 1 and 2 look the same either way.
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
    // Pending timers are listed by due time, and by order of registration where that is equal:
    // values 2 and 3 (both due at 10), then 1 (30), then 4 (50). The ASSERT stops the test before
    // the indexing below could run past a shorter list.
    ASSERT_EQ(fake::pendingTimers().size(), 4u);
    EXPECT_EQ(fake::pendingTimers()[0].value, 2);
    EXPECT_EQ(fake::pendingTimers()[1].value, 3);
    EXPECT_EQ(fake::pendingTimers()[3].due, 50);

    // Runs everything due up to 40, stepping the clock to 10 and 30 on the way, then leaves it at
    // 40 although no timer is due then. The timer due at 50 stays pending.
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
    // With nothing pending it returns false and must leave the clock at 50.
    EXPECT_FALSE(fake::runNextTimer());
    EXPECT_EQ(fake::now(), 50);
}

TEST_F(DoubleTest, TimersArmedWhileAdvancingRunWhenDueWithinTheSpan)
{
    glutTimerFunc(20, ticker, 7);
    // The timer is armed once but runs three times, because each run adds another that is still
    // due within the span: 20, 40, 60. The one armed at 60 is due at 80, past the end at 70, so it
    // stays pending.
    fake::advance(70);
    EXPECT_EQ(seen, (std::vector<std::string> {"timer 7 at 20", "timer 7 at 40", "timer 7 at 60"}));
    ASSERT_EQ(fake::pendingTimers().size(), 1u);
    EXPECT_EQ(fake::pendingTimers()[0].due, 80);
    EXPECT_EQ(glutGet(GLUT_ELAPSED_TIME), 70);

    seen.clear();
    // Runs a single timer and moves the clock straight to its due time, from 70 to 80. The ticker
    // re-arms itself from there, which gives 100 and not 90.
    EXPECT_TRUE(fake::runNextTimer());
    EXPECT_EQ(seen, (std::vector<std::string> {"timer 7 at 80"}));
    EXPECT_EQ(fake::now(), 80);
    EXPECT_EQ(fake::pendingTimers()[0].due, 100);
}

TEST_F(DoubleTest, RedisplayRequestsAreCountedAndDrawnOncePerWindow)
{
    // Callbacks attach to the current window, and creating a window makes it current. Each
    // glutDisplayFunc must therefore follow its own window's creation directly, before the next
    // one is created.
    const int mainWindow = glutCreateWindow("mainWindow");
    glutDisplayFunc(drawScene);
    const int slider = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    glutDisplayFunc(drawAndAskAgain);
    const int bare = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);  // no display callback

    glutPostRedisplay();  // bare
    glutSetWindow(slider);
    glutPostRedisplay();
    // Addresses the window by id, whichever one is current. Both requests are counted, but they
    // lead to a single drawing.
    glutPostWindowRedisplay(mainWindow);
    glutPostWindowRedisplay(mainWindow);
    EXPECT_EQ(fake::window(mainWindow)->redisplays, 2);
    EXPECT_EQ(fake::window(slider)->redisplays, 1);
    EXPECT_EQ(fake::window(bare)->redisplays, 1);

    // The result counts windows drawn, not requests: four were posted and two windows draw. The
    // window without a display callback is not counted, though its request is used up all the
    // same.
    EXPECT_EQ(fake::processRedisplays(), 2);
    EXPECT_EQ(seen, (std::vector<std::string> {"display in 1", "display in 2"}));
    EXPECT_EQ(fake::window(mainWindow)->redisplays, 0);
    EXPECT_EQ(fake::window(bare)->redisplays, 0);
    // The slider asked again while drawing: that waits for the next pass.
    EXPECT_EQ(fake::window(slider)->redisplays, 1);

    seen.clear();
    EXPECT_EQ(fake::processRedisplays(), 1);
    EXPECT_EQ(seen, (std::vector<std::string> {"display in 2"}));
}

TEST_F(DoubleTest, EventsMakeTheirWindowCurrentAndReachItsCallbacks)
{
    const int mainWindow = glutCreateWindow("mainWindow");
    glutDisplayFunc(drawScene);
    glutReshapeFunc(reshapeScene);
    glutKeyboardFunc(keyboard);
    const int slider = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutPassiveMotionFunc(passive);
    // The slider is current after its creation, so without this switch the redisplay would be
    // posted to it and not to the main window.
    glutSetWindow(mainWindow);
    glutPostRedisplay();

    fake::reshape(mainWindow, 640, 480);
    // The event still makes the slider current although no callback hears it, so an event's effect
    // on the current window does not depend on a registered callback.
    fake::key(slider, 'x', 1, 2);  // the slider has no keyboard callback
    EXPECT_EQ(fake::currentWindow(), slider);
    fake::key(mainWindow, 'A', 3, 4);
    fake::mouse(slider, GLUT_LEFT_BUTTON, GLUT_DOWN, 5, 6);
    fake::motion(slider, 7, 8);
    fake::passive(slider, 9, 10);
    // Drawing directly also uses up the pending request posted above, which is why the main
    // window's count is 0 at the end.
    fake::display(mainWindow);
    fake::key(99, 'q');  // unknown window: nothing happens
    // GLUT_LEFT_BUTTON and GLUT_DOWN are both 0, hence "mouse 0 0". The slider's key and the event
    // for window 99 leave no entry.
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
    // Laid out like main's arguments: argc counts two strings and a null pointer ends the array.
    // glutInit takes a char**, hence the const_cast.
    const char* argv[] = {"./halvex", "-sync", nullptr};
    int argc = 2;
    glutInit(&argc, const_cast<char**>(argv));
    glutCreateWindow("mainWindow");
    glutDisplayFunc(drawScene);
    glutTimerFunc(20, timer, 5);
    // The double's main loop notes that it was entered and returns, so the test can go on. Real
    // GLUT would stay in it and handle events.
    glutMainLoop();
    EXPECT_TRUE(fake::mainLoopEntered());

    const std::vector<fake::Call>& log = fake::calls();
    ASSERT_EQ(fake::callNames(),
              (std::vector<std::string> {"glutInit", "glutCreateWindow", "glutDisplayFunc",
                                         "glutTimerFunc", "glutMainLoop"}));
    // For glutInit, text holds the program name and args holds the count of arguments.
    EXPECT_EQ(log[0].text, "./halvex");
    EXPECT_EQ(log[0].args, (std::vector<double> {2}));
    EXPECT_EQ(log[0].window, 0);
    EXPECT_EQ(log[1].text, "mainWindow");
    EXPECT_EQ(log[1].window, 0);  // current before the call
    EXPECT_EQ(log[2].pointer, reinterpret_cast<const void*>(drawScene));
    EXPECT_EQ(log[2].window, 1);
    EXPECT_EQ(log[3].pointer, reinterpret_cast<const void*>(timer));
    EXPECT_EQ(log[3].args, (std::vector<double> {20, 5}));
}

TEST_F(DoubleTest, GlCallsRecordTheCurrentWindowAndTheirArguments)
{
    glVertex3f(1, 2, 3);  // before any window
    const int mainWindow = glutCreateWindow("mainWindow");
    // These fractions are exact in binary, so they can be compared for equality after being
    // widened from float to double in the log.
    glColor3f(0.5f, 0.25f, 1);
    const int sub = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    gluOrtho2D(0, 618, 0, 40);
    glutSetWindow(mainWindow);
    unsigned char pixels[4] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1024, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);

    const std::vector<fake::Call> log = fake::calls();
    // GLUT, GLU and GL calls share one log in call order, so the window creations and
    // glutSetWindow take up indices 1, 3 and 5.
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
    // Only the eight numeric arguments are in args; the image address is kept apart in pointer.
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
    // The parameter name decides how many values are read: four for a position or colour, three
    // for the spot direction, one for a scalar such as the cutoff.
    glLightfv(GL_LIGHT0, GL_POSITION, four);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, three);
    glLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, one);
    glLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, one);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, four);
    glMaterialfv(GL_BACK, GL_SHININESS, one);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, four);
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, one);

    const std::vector<std::vector<double>> expected = {
        {GL_LIGHT0, GL_POSITION, 1, 2, 3, 4},
        {GL_LIGHT0, GL_SPOT_DIRECTION, 5, 6, 7},
        {GL_LIGHT0, GL_SPOT_CUTOFF, 8},
        {GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 8},
        {GL_FRONT, GL_DIFFUSE, 1, 2, 3, 4},
        {GL_BACK, GL_SHININESS, 8},
        {GL_LIGHT_MODEL_AMBIENT, 1, 2, 3, 4},
        {GL_LIGHT_MODEL_TWO_SIDE, 8},
    };
    const std::vector<fake::Call>& log = fake::calls();
    // The extra entry is glutCreateWindow at index 0, so the expected rows are compared from index
    // 1 on.
    ASSERT_EQ(log.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(log[i + 1].args, expected[i]) << log[i + 1].name;
}

TEST_F(DoubleTest, RenderingStateStaysWithTheWindowItWasSetIn)
{
    const int mainWindow = glutCreateWindow("mainWindow");
    const int slider = glutCreateSubWindow(mainWindow, 0, 0, 10, 10);
    // The new sub-window is current here, so this reaches only the slider. Disabling something
    // that was never enabled must leave its set empty.
    glDisable(GL_LIGHTING);
    glutSetWindow(mainWindow);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // Takes the capability out of the set again, so only lighting and texturing remain enabled in
    // the main window.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glShadeModel(GL_FLAT);

    const fake::Window* m = fake::window(mainWindow);
    const fake::Window* s = fake::window(slider);
    EXPECT_EQ(m->gl.enabled, (std::set<GLenum> {GL_LIGHTING, GL_TEXTURE_2D}));
    EXPECT_TRUE(s->gl.enabled.empty());
    EXPECT_FLOAT_EQ(m->gl.clearColor[2], 0.3f);
    EXPECT_FLOAT_EQ(s->gl.clearColor[2], 0);
    EXPECT_EQ(m->gl.shadeModel, unsigned(GL_FLAT));
    EXPECT_EQ(s->gl.shadeModel, unsigned(GL_SMOOTH));
}

TEST_F(DoubleTest, TextureNamesCountFromOneAgainAfterReset)
{
    GLuint first[2] = {};
    GLuint second[1] = {};
    // No window exists in this test: texture names come from one counter that runs across calls,
    // giving 1 and 2, then 3.
    glGenTextures(2, first);
    glGenTextures(1, second);
    EXPECT_EQ(first[0], 1u);
    EXPECT_EQ(first[1], 2u);
    EXPECT_EQ(second[0], 3u);
    EXPECT_EQ(fake::callsNamed("glGenTextures")[0].args, (std::vector<double> {2}));
    fake::reset();
    glGenTextures(1, second);
    EXPECT_EQ(second[0], 1u);
}

// ------------------------------------------------------------ the GL model

void expectNear(const fake::Vec4& got, const fake::Vec4& want, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}

// Worked by hand: the eye at (0, 0, 4) looking at the origin, the frustum
// -1..1 both ways from 2 to 6, a viewport of 460 x 260 at (40, 0).
TEST_F(DoubleTest, VerticesGoThroughTheMatricesOfTheirMoment)
{
    glutCreateWindow("mainWindow");
    glViewport(40, 0, 460, 260);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 2, 6);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    glBegin(GL_POINTS);
    // Each vertex is transformed when it is issued, not at glEnd, so the rotation below affects
    // only the vertex between the push and the pop.
    glVertex3f(0, 0, 0);
    glVertex3f(1, 0, 0);
    glPushMatrix();
    glRotatef(90, 0, 1, 0);  // x turns to -z
    glNormal3f(1, 0, 0);
    glVertex3f(1, 0, 0);
    glPopMatrix();
    glVertex3f(0, 1, 2);
    glEnd();

    const std::vector<fake::Primitive>& drawn = fake::primitives();
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<fake::Vertex>& v = drawn[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // Take the second vertex, (1, 0, 0). The view moves it to z = -4; the frustum gives clip x =
    // 2, z = -2 * -4 - 6 = 2 and w = 4. Dividing by w gives 0.5, 0, 0.5. The viewport then gives x
    // = 40 + 1.5 * 230 = 385, y = 130 and depth 1.5 / 2 = 0.75. The last vertex lies on the near
    // plane, so its depth is 0.
    const struct {
        fake::Vec4 eye, clip;
        fake::Vec3 window;
    } want[] = {
        {{0, 0, -4, 1}, {0, 0, 2, 4}, {270, 130, 0.75}},
        {{1, 0, -4, 1}, {2, 0, 2, 4}, {385, 130, 0.75}},
        {{0, 0, -5, 1}, {0, 0, 4, 5}, {270, 130, 0.9}},
        {{0, 1, -2, 1}, {0, 2, -2, 2}, {270, 260, 0}},
    };
    for (int i = 0; i < 4; ++i) {
        expectNear(v[i].eye, want[i].eye, "eye of vertex " + std::to_string(i));
        expectNear(v[i].clip, want[i].clip, "clip of vertex " + std::to_string(i));
        const fake::Vec3 at = fake::windowCoordinates(drawn[0], v[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(at[k], want[i].window[k], 1e-9) << "vertex " << i << " [" << k << "]";
    }
    // eyeNormal is the normal after the rotation, with x turned to -z, while normal keeps the
    // values as they were passed.
    EXPECT_NEAR(v[2].eyeNormal[0], 0, 1e-9);
    EXPECT_NEAR(v[2].eyeNormal[2], -1, 1e-9);
    EXPECT_EQ(v[3].normal, (fake::Vec3 {1, 0, 0}));  // the current normal stays
}

TEST_F(DoubleTest, LightsAreKeptInEyeCoordinatesAndMaterialsPerFace)
{
    const int mainWindow = glutCreateWindow("mainWindow");
    // Must come before the glLightfv calls, since a light's position goes through the modelview
    // matrix in force when it is set. The point's z becomes 3 - 4 = -1, while the direction has w
    // = 0 and ignores the shift.
    glTranslatef(0, 0, -4);
    const GLfloat direction[] = {1, 2, 3, 0};
    const GLfloat point[] = {1, 2, 3, 1};
    const GLfloat red[] = {1, 0, 0, 1};
    const GLfloat green[] = {0, 1, 0, 1};
    const GLfloat shine = 12;
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT1, GL_POSITION, point);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.5f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, red);
    // Has to follow the call for both faces: it replaces only the back's red, whereas the other
    // order would leave both faces red.
    glMaterialfv(GL_BACK, GL_DIFFUSE, green);
    glMaterialfv(GL_FRONT, GL_SHININESS, &shine);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);

    const fake::GlState& gl = fake::window(mainWindow)->gl;
    expectNear(gl.lights[0].position, {1, 2, 3, 0}, "a direction does not move");
    expectNear(gl.lights[1].position, {1, 2, -1, 1}, "a point does");
    EXPECT_EQ(gl.lights[1].linearAttenuation, 0.5);
    expectNear(gl.lights[0].diffuse, {1, 1, 1, 1}, "light 0's initial diffuse");
    expectNear(gl.lights[1].diffuse, {0, 0, 0, 1}, "the other lights' initial diffuse");
    expectNear(gl.front.diffuse, {1, 0, 0, 1}, "front diffuse");
    expectNear(gl.back.diffuse, {0, 1, 0, 1}, "back diffuse");
    EXPECT_EQ(gl.front.shininess, 12);
    EXPECT_EQ(gl.back.shininess, 0);
    EXPECT_TRUE(gl.twoSide);
    EXPECT_FALSE(gl.localViewer);
}

TEST_F(DoubleTest, APrimitiveKeepsTheStateOfItsMomentAndAttributesComeBack)
{
    glutCreateWindow("mainWindow");
    glColor3f(0, 0, 1);
    // Saves the current colour, blue, but no enabled capabilities. After the pop the colour is
    // blue again, while the lighting enabled in between stays on.
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(1, 0, 0);
    glEnable(GL_LIGHTING);
    glRectf(1, 2, 3, 5);
    glPopAttrib();
    // Set after the rectangle was drawn, so the rectangle's saved state must still say GL_FILL and
    // only the next primitive shows GL_LINE.
    glPolygonMode(GL_BACK, GL_LINE);
    glBegin(GL_LINES);
    // One vertex does not complete a line, but the double records the primitive as issued, which
    // is enough to read back its colour and state.
    glVertex2f(0, 0);
    glEnd();

    const std::vector<fake::Primitive>& drawn = fake::primitives();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].by, "glRectf");
    EXPECT_EQ(drawn[0].mode, GLenum(GL_POLYGON));
    ASSERT_EQ(drawn[0].vertices.size(), 4u);
    // glRectf(1, 2, 3, 5) gives two opposite corners; the polygon goes round from the first one,
    // along x and then up y.
    const double corners[4][2] = {{1, 2}, {3, 2}, {3, 5}, {1, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[0].vertices[i].object[0], corners[i][0]);
        EXPECT_EQ(drawn[0].vertices[i].object[1], corners[i][1]);
        expectNear(drawn[0].vertices[i].color, {1, 0, 0, 1}, "the rectangle's colour");
    }
    EXPECT_EQ(drawn[0].state.polygonModeBack, GLenum(GL_FILL));
    expectNear(drawn[1].vertices.at(0).color, {0, 0, 1, 1}, "the colour popped");
    EXPECT_TRUE(drawn[1].state.on(GL_LIGHTING)) << "GL_CURRENT_BIT keeps no capability";
    EXPECT_EQ(drawn[1].state.polygonModeBack, GLenum(GL_LINE));

    // Drops the recorded primitives along with the calls, so whatever is needed from drawn has to
    // be read before this.
    fake::clearCalls();
    EXPECT_TRUE(fake::primitives().empty());
}

TEST_F(DoubleTest, TextureParametersGoToTheBoundObject)
{
    glutCreateWindow("mainWindow");
    GLuint names[2] = {};
    glGenTextures(2, names);
    // The second name is bound first, so a double that always wrote to the first texture, or to
    // the latest one bound, would fail the checks below.
    glBindTexture(GL_TEXTURE_2D, names[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A row of two RGB pixels takes 6 bytes, which GL's default alignment of 4 would round up to
    // 8. The texture records the alignment in force at its upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const unsigned char pixels[2 * 3] = {};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    const fake::Texture* second = fake::texture(names[1]);
    const fake::Texture* first = fake::texture(names[0]);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second->magFilter, GLenum(GL_NEAREST));
    // Still the initial value: GL_CLAMP was set after the other texture had been bound.
    EXPECT_EQ(second->wrapT, GLenum(GL_REPEAT));
    EXPECT_TRUE(second->hasImage);
    EXPECT_EQ(second->width, 2);
    EXPECT_EQ(second->unpackAlignment, 1);
    // The texture holds the caller's own address, so the array has to outlive any use of the
    // pixels through it.
    EXPECT_EQ(second->pixels, static_cast<const void*>(pixels));
    EXPECT_EQ(first->magFilter, GLenum(GL_LINEAR));
    EXPECT_EQ(first->wrapT, GLenum(GL_CLAMP));
    EXPECT_FALSE(first->hasImage);
    EXPECT_EQ(fake::texture(7), nullptr);
    // The environment mode is part of the window's state, not of the texture bound when it was
    // set.
    EXPECT_EQ(fake::window(1)->gl.textureEnvMode, GLenum(GL_DECAL));
}

TEST_F(DoubleTest, DrawArraysReadsTheInterleavedArray)
{
    glutCreateWindow("mainWindow");
    // In this layout a vertex is five floats, s and t followed by x, y and z, and the stride of 0
    // below means they are tightly packed. The second vertex thus starts at 0.25 and has its
    // position at 40, 50, 60; w is filled in as 1.
    const GLfloat data[] = {0.5f, 1, 10, 20, 30, 0.25f, 0, 40, 50, 60};
    glInterleavedArrays(GL_T2F_V3F, 0, data);
    // Differs from every coordinate in the array, so the last check can tell whether drawing
    // overwrote the current coordinates.
    glTexCoord2f(9, 9);
    glDrawArrays(GL_LINES, 0, 2);
    const std::vector<fake::Primitive>& drawn = fake::primitives();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].vertices.size(), 2u);
    expectNear(drawn[0].vertices[1].object, {40, 50, 60, 1}, "second vertex");
    EXPECT_EQ(drawn[0].vertices[1].texCoord[0], 0.25);
    EXPECT_EQ(fake::window(1)->gl.texCoord[0], 9) << "the current coordinates stay";
}

}  // namespace
