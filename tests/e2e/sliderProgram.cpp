/*
 * A window holding sliders, for the toolkit's end-to-end test. By default
 * four: two horizontal and two vertical, placed by every kind of layout
 * rule. With the argument "every-kind", twelve: each orientation with a
 * positive or negative position along and across its track and a positive
 * or negative length, laid out so that no two ever overlap in a window of
 * at least 360 x 360. Each update prints the slider's name and fraction;
 * Escape ends the program.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platformGl.h"
#include "tarv.h"

static const int escapeKey = 27;

static void report(const char* name, float value)
{
    printf("slider %s: %f\n", name, value);
}

static void sliderA(float value)
{
    report("A", value);
}
static void sliderB(float value)
{
    report("B", value);
}
static void sliderC(float value)
{
    report("C", value);
}
static void sliderD(float value)
{
    report("D", value);
}

/* The twelve kinds. Horizontal ones lie in rows 20 high, three from the
 * top and three from the bottom, between columns 80 from either side;
 * vertical ones in columns 20 wide, three from each side, between rows 80
 * from the top and bottom. */
struct Kind {
    const char* name;
    int type;
    int x, y, width, height;
    float percent;
};
static const Kind kinds[] = {
    {"top", TARV_HORIZONTAL, 80, 2, 200, 20, 0.3f},
    {"top-stretched", TARV_HORIZONTAL, 80, 26, -80, 20, 0.6f},
    {"top-right", TARV_HORIZONTAL, -80, 50, 200, 20, 0.9f},
    {"bottom", TARV_HORIZONTAL, 80, -2, 200, 20, 0.0f},
    {"bottom-stretched", TARV_HORIZONTAL, 80, -26, -80, 20, 0.5f},
    {"bottom-right", TARV_HORIZONTAL, -80, -50, 200, 20, 1.0f},
    {"left", TARV_VERTICAL, 2, 80, 20, 200, 0.25f},
    {"left-stretched", TARV_VERTICAL, 26, 80, 20, -80, 0.75f},
    {"left-low", TARV_VERTICAL, 50, -80, 20, 200, 0.4f},
    {"right", TARV_VERTICAL, -2, 80, 20, 200, 0.0f},
    {"right-stretched", TARV_VERTICAL, -26, 80, 20, -80, 0.5f},
    {"right-low", TARV_VERTICAL, -50, -80, 20, 200, 1.0f},
};
static const int kindCount = sizeof kinds / sizeof kinds[0];

/* The toolkit's callbacks carry no slider: each kind gets its own. */
template <int i>
static void kindUpdate(float value)
{
    report(kinds[i].name, value);
}
static void (*const kindUpdates[])(float) = {
    kindUpdate<0>, kindUpdate<1>, kindUpdate<2>, kindUpdate<3>, kindUpdate<4>,  kindUpdate<5>,
    kindUpdate<6>, kindUpdate<7>, kindUpdate<8>, kindUpdate<9>, kindUpdate<10>, kindUpdate<11>,
};
static_assert(sizeof kindUpdates / sizeof kindUpdates[0] == sizeof kinds / sizeof kinds[0],
              "one update per kind");

static void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

static void reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    tarvReshape(width, height);
    printf("reshape %d %d\n", width, height);
}

static void keyboard(unsigned char key, int, int)
{
    if (key == escapeKey)
        exit(0);
}

static void createFourSliders(int window)
{
    tarvHorizontalSlider(window, 1, 0, -1, 20, 0.25, sliderA);    /* full width */
    tarvHorizontalSlider(window, -1, 25, 150, 20, 0.75, sliderB); /* flush right */
    tarvVerticalSlider(window, 0, 50, 20, -1, 0.5, sliderC);      /* full height */
    tarvVerticalSlider(window, 30, 50, 24, -30, 1.0, sliderD);    /* 30 short */
}

static void createEveryKind(int window)
{
    for (int i = 0; i < kindCount; ++i) {
        const Kind& k = kinds[i];
        if (k.type == TARV_HORIZONTAL)
            tarvHorizontalSlider(window, k.x, k.y, k.width, k.height, k.percent, kindUpdates[i]);
        else
            tarvVerticalSlider(window, k.x, k.y, k.width, k.height, k.percent, kindUpdates[i]);
    }
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    bool everyKind = argc > 1 && strcmp(argv[1], "every-kind") == 0;
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(everyKind ? 560 : 400, everyKind ? 460 : 300);
    glutInitWindowPosition(0, 0);
    int window = glutCreateWindow("tarv sliders");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);

    if (everyKind)
        createEveryKind(window);
    else
        createFourSliders(window);

    glutSetWindow(window);
    glClearColor(0.1, 0.2, 0.3, 1);
    printf("sliders ready\n");
    glutMainLoop();
    return 0;
}
