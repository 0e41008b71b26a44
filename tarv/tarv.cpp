/*
 * tarv: on-screen sliders for GLUT programs.
 *
 * Each slider lives in a sub-window of its own. Along its track a slider
 * counts whole pixels in the sub-window's bottom-up GL coordinates: the knob
 * covers knob - 20 to knob + 22, and it travels from 23 to length - 26, so
 * that its ends rest on the inner edges of the groove's bevel.
 */
#include "tarv.h"

#include <cstdio>
#include <cstdlib>

#include "platformGl.h"

/* The toolkit's fixed geometry, in pixels along the track. */
static const int bevel = 3;                      /* width of every bevel */
static const int knobBelow = 20;                 /* the knob starts this far below its position */
static const int knobLength = 43;                /* ... and ends 22 above it */
static const int lowestKnob = knobBelow + bevel; /* 23 */
static const int knobAbove = knobLength - knobBelow + bevel; /* 26: the highest is length - 26 */
static const int travelLoss = lowestKnob + knobAbove;        /* 49: the travel is length - 49 */
static const int hitReach = 20;         /* a press strictly within 20 of the knob grabs it */
static const double pagesPerTrack = 25; /* a page is length / 25 */
static const int dragLow = 3;           /* a drag follows the pointer strictly between */
static const int dragHigh = 6;          /*   3 and length - 6 */
static const int gripInset = 5;         /* grip lines stop this far from the sides */
static const int gripSpacing = 3;       /* between the grip's three engravings */
static const int smallestSize = 1;      /* X refuses a window of no pixels */

/* Paging repeat: the first page follows the press, then a page every tick. */
static const unsigned firstRepeatMs = 500;
static const unsigned repeatMs = 20;

/*
 * Colours. Each constant has the type (float or double) that decides how its
 * sums round before they reach glColor3f. A bevel step i (0 outermost,
 * 2 innermost) has the grey level i / 15, raised by 0.15 on the bottom and
 * right edges of a lit box:
 *
 *   dark colour   red g + 0.275, green and blue g + 0.2
 *   light colour  red 0.875 - g, green and blue 0.8 - g
 *
 * Faces: raised (0.575, 0.5, 0.5), lit (+0.15), sunken (0.475, 0.3, 0.3).
 * Grip lines: dark (0.175, 0.1, 0.1) beside light (0.975, 0.9, 0.9).
 */
static const float bevelSteps = 15;
static const double litLevel = 0.15;
static const double darkRed = 0.275, darkGreen = 0.2;
static const float lightRed = 0.875;
static const double lightGreen = 0.8;
static const float litFace = 0.15;
static const double raisedRed = 0.575;
static const float raisedGreen = 0.5;
static const double sunkenRed = 0.475, sunkenGreen = 0.3;
static const double gripDarkRed = 0.175, gripDarkGreen = 0.1;
static const double gripLightRed = 0.975, gripLightGreen = 0.9;

/* A fraction read back from a knob position is a whisker off after the
 * division; this slack lets such a fraction find its own pixel again. */
static const double roundingSlack = 1e-9;

/* All sliders, newest first. */
static TARVslider* _tarvSliders = nullptr;

/* Pointer state shared by all sliders. */
static TARVslider* _tarvHit = nullptr; /* slider whose knob is held */
static int _tarvX = 0, _tarvY = 0;     /* reference pointer position, bottom-up */
static int _tarvMouseDown = 0;         /* paging direction: -1, 0 or 1 */

/*
 * Paging chains. Only the chain of the latest press pages, and only while
 * that press is held. Every button event ends the live chain; a pending GLUT
 * timer cannot be withdrawn, so its tick is counted as stale. GLUT runs
 * timers in order of due time, those due at the same time in the order they
 * were armed, and every stale tick was armed at or before the latest press
 * with at most firstRepeatMs to go: all of them run before the live chain's
 * first tick, and each of them just ends.
 */
static_assert(repeatMs <= firstRepeatMs, "a stale repeat must fall due before a new chain's first");
static int _tarvTicking = 0;    /* 1 while the live chain has a tick pending */
static int _tarvStaleTicks = 0; /* pending ticks of chains that have ended */

static void _tarvDisplay();
static void _tarvMouse(int button, int state, int x, int y);
static void _tarvMotion(int x, int y);
static void _tarvPassive(int x, int y);
static void _tarvTimer(int value);

/* ------------------------------------------------ records and arithmetic */

/* Pixels the knob can travel; zero or less on a track too short for it. */
static int _tarvTravel(const TARVslider* slider)
{
    return slider->length - travelLoss;
}

/* The knob's fraction of its travel; on a track with no travel, the
 * fraction kept for it. */
static float _tarvKnobPercent(const TARVslider* slider)
{
    if (_tarvTravel(slider) <= 0)
        return (float)slider->fraction;
    return (float)((double)(slider->knob - lowestKnob) / _tarvTravel(slider));
}

/* The knob position for a fraction, truncated, not clamped. */
static int _tarvKnobPosition(const TARVslider* slider, double percent)
{
    return (int)(_tarvTravel(slider) * percent + lowestKnob);
}

/* The knob position of the kept fraction, found again exactly. */
static int _tarvKeptKnob(const TARVslider* slider)
{
    return (int)(_tarvTravel(slider) * slider->fraction + lowestKnob + roundingSlack);
}

/* Keeps the knob on its travel; a track with no travel parks it at the start. */
static void _tarvConstrainKnob(TARVslider* slider)
{
    if (_tarvTravel(slider) <= 0)
        slider->knob = lowestKnob;
    else if (slider->knob > slider->length - knobAbove)
        slider->knob = slider->length - knobAbove;
    else if (slider->knob < lowestKnob)
        slider->knob = lowestKnob;
}

/* Moves the knob, clamped, and remembers the fraction the user chose. */
static void _tarvMoveKnob(TARVslider* slider, int knob)
{
    int old = slider->knob;
    slider->knob = knob;
    _tarvConstrainKnob(slider);
    if (slider->knob != old && _tarvTravel(slider) > 0)
        slider->fraction = (double)(slider->knob - lowestKnob) / _tarvTravel(slider);
}

/* The slider that owns a sub-window, or null. */
static TARVslider* _tarvSliderOfWindow(int window)
{
    for (TARVslider* slider = _tarvSliders; slider; slider = slider->next)
        if (slider->window == window)
            return slider;
    return nullptr;
}

/* The slider that owns GLUT's current window, or null with a message. */
static TARVslider* _tarvCurrentSlider()
{
    TARVslider* slider = _tarvSliderOfWindow(glutGetWindow());
    if (!slider)
        printf("tarv: _tarvCurrentSlider() failed!\n");
    return slider;
}

/* ------------------------------------------------------ creation, layout */

/* A size that GLUT and X accept: a window made smaller than a slider's
 * offsets leaves the slider one pixel, not zero (which X refuses) or less
 * (which X turns into tens of thousands). */
static int _tarvWindowSize(int size)
{
    return size < smallestSize ? smallestSize : size;
}

/*
 * One axis of the layout rules. A negative position puts the sub-window
 * against the far edge, -1 flush; a negative size -n ends it n pixels short
 * of that edge. Positions are measured in a parent positionExtent long,
 * sizes in one sizeExtent long.
 */
static void _tarvPlaceAxis(int position, int size, int positionExtent, int sizeExtent, int* start,
                           int* length)
{
    *start = position < 0 ? positionExtent - size + position + 1 : position;
    *length = _tarvWindowSize(size < 0 ? sizeExtent + size - position : size);
}

/* Where the layout rules put a slider: positions in a parent width x height,
 * sizes in the parent's size as GLUT has it. Called with the parent current. */
static void _tarvPlace(const TARVslider* slider, int width, int height, int* x, int* y, int* w,
                       int* h)
{
    int parentWidth = glutGet(GLUT_WINDOW_WIDTH);
    int parentHeight = glutGet(GLUT_WINDOW_HEIGHT);
    _tarvPlaceAxis(slider->win_x, slider->win_w, width, parentWidth, x, w);
    _tarvPlaceAxis(slider->win_y, slider->win_h, height, parentHeight, y, h);
}

/* Track length of a slider whose sub-window is w x h. */
static int _tarvTrackLength(const TARVslider* slider, int w, int h)
{
    return slider->type == TARV_HORIZONTAL ? w : h;
}

/* Sets the sub-window's projection to one unit per pixel, origin bottom left.
 * Called with the sub-window current. */
static void _tarvPixelProjection(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, w, 0, h);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

/* Creation for both orientations. */
static int _tarvCreate(int type, int parent, int x, int y, int width, int height, float percent,
                       void (*update)(float value))
{
    TARVslider* slider = (TARVslider*)calloc(1, sizeof(TARVslider));
    slider->next = _tarvSliders;
    _tarvSliders = slider;
    slider->type = type;
    slider->parent = parent;
    slider->win_x = x;
    slider->win_y = y;
    slider->win_w = width;
    slider->win_h = height;
    slider->update = update;
    slider->lit = 0;

    /* The sub-window starts out where the layout rules put it for the
     * parent's present size. freeglut left sub-windows created with negative
     * sizes partly unpainted on start-up. */
    int subX, subY, w, h;
    glutSetWindow(parent);
    _tarvPlace(slider, glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT), &subX, &subY, &w,
               &h);
    slider->window = glutCreateSubWindow(parent, subX, subY, w, h);

    glutDisplayFunc(_tarvDisplay);
    glutMouseFunc(_tarvMouse);
    glutMotionFunc(_tarvMotion);
    glutPassiveMotionFunc(_tarvPassive);

    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);

    slider->length = _tarvTrackLength(slider, w, h);
    /* Kept clamped (and a NaN as 0): the knob never leaves its travel anyway. */
    slider->fraction = !(percent >= 0) ? 0 : percent > 1 ? 1 : percent;
    slider->knob = _tarvKnobPosition(slider, slider->fraction);
    _tarvConstrainKnob(slider);

    /* Callers rely on this: a slider with a negative size along its track,
     * which is measured from the parent, leaves the parent current. */
    if ((type == TARV_HORIZONTAL ? width : height) < 0)
        glutSetWindow(parent);
    return slider->window;
}

int tarvHorizontalSlider(int parent, int x, int y, int width, int height, float percent,
                         void (*update)(float value))
{
    return _tarvCreate(TARV_HORIZONTAL, parent, x, y, width, height, percent, update);
}

int tarvVerticalSlider(int parent, int x, int y, int width, int height, float percent,
                       void (*update)(float value))
{
    return _tarvCreate(TARV_VERTICAL, parent, x, y, width, height, percent, update);
}

int tarvSliderCount(void)
{
    int count = 0;
    for (const TARVslider* slider = _tarvSliders; slider; slider = slider->next)
        count++;
    return count;
}

/* The list holds the newest first. */
const TARVslider* tarvSlider(int index)
{
    int fromNewest = tarvSliderCount() - 1 - index;
    if (index < 0 || fromNewest < 0)
        return nullptr;
    const TARVslider* slider = _tarvSliders;
    while (fromNewest-- > 0)
        slider = slider->next;
    return slider;
}

void tarvReshape(int width, int height)
{
    for (TARVslider* slider = _tarvSliders; slider; slider = slider->next) {
        int x, y, w, h;
        glutSetWindow(slider->parent);
        _tarvPlace(slider, width, height, &x, &y, &w, &h);
        glutSetWindow(slider->window);
        glutPositionWindow(x, y);
        glutReshapeWindow(w, h);

        /* On a new track the knob goes where the kept fraction falls, so a
         * size that comes back brings the knob back; on the same track it
         * stays exactly where it is. */
        int length = _tarvTrackLength(slider, w, h);
        if (length != slider->length) {
            slider->resized = 1;
            slider->length = length;
            slider->knob = _tarvKeptKnob(slider);
            _tarvConstrainKnob(slider);
        }

        _tarvPixelProjection(w, h);
        /* Without this request freeglut left moved and resized sliders
         * showing stale or half-painted until the pointer passed over them. */
        glutPostWindowRedisplay(slider->window);
    }
}

/* ----------------------------------------------------------------- drawing */

/* Dark bevel colour of grey level g. */
static void _tarvDarkColour(float g)
{
    glColor3f(g + darkRed, g + darkGreen, g + darkGreen);
}

/* Light bevel colour of grey level g. */
static void _tarvLightColour(float g)
{
    glColor3f(lightRed - g, lightGreen - g, lightGreen - g);
}

/* A bevelled box with its lower-left corner at (x, y): raised or sunken,
 * brightened when lit. */
static void _tarvEmboss(int raised, int lit, int x, int y, int width, int height)
{
    for (int i = 0; i < bevel; i++) { /* bottom and right edges */
        float g = i / bevelSteps + (lit ? litLevel : 0);
        if (raised)
            _tarvDarkColour(g);
        else
            _tarvLightColour(g);
        glBegin(GL_LINE_STRIP);
        glVertex2f(x + i + 1, y + i);
        glVertex2f(x + width - i - 1, y + i);
        glVertex2f(x + width - i - 1, y + height - i);
        glEnd();
    }
    for (int i = 0; i < bevel; i++) { /* left and top edges */
        float g = i / bevelSteps;
        if (raised)
            _tarvLightColour(g);
        else
            _tarvDarkColour(g);
        glBegin(GL_LINE_STRIP);
        glVertex2f(x + i, y + i);
        glVertex2f(x + i, y + height - i - 1);
        glVertex2f(x + width - i - 1, y + height - i - 1);
        glEnd();
    }
    float f = lit ? litFace : 0;
    if (raised)
        glColor3f(f + raisedRed, f + raisedGreen, f + raisedGreen);
    else
        glColor3f(f + sunkenRed, f + sunkenGreen, f + sunkenGreen);
    glRectf(x + bevel, y + bevel, x + width - bevel, y + height - bevel);
}

/* Three grip lines across the track, the first at knob + first. */
static void _tarvGrip(const TARVslider* slider, int first)
{
    glBegin(GL_LINES);
    for (int i = 0; i < 3; i++) {
        int at = slider->knob + first + gripSpacing * i;
        if (slider->type == TARV_HORIZONTAL) {
            glVertex2f(at, gripInset);
            glVertex2f(at, slider->win_h - gripInset);
        } else {
            glVertex2f(gripInset, at);
            glVertex2f(slider->win_w - gripInset, at);
        }
    }
    glEnd();
}

/* One frame of a slider: the groove, the knob, its grip. */
static void _tarvDrawFrame(const TARVslider* slider)
{
    glClear(GL_COLOR_BUFFER_BIT);
    if (slider->type == TARV_HORIZONTAL) {
        _tarvEmboss(0, 0, 0, 0, slider->length, slider->win_h);
        _tarvEmboss(1, slider->lit, slider->knob - knobBelow, bevel, knobLength,
                    slider->win_h - 2 * bevel);
        glColor3f(gripLightRed, gripLightGreen, gripLightGreen);
        _tarvGrip(slider, -2);
        glColor3f(gripDarkRed, gripDarkGreen, gripDarkGreen);
        _tarvGrip(slider, -3);
    } else {
        _tarvEmboss(0, 0, 0, 0, slider->win_w, slider->length);
        _tarvEmboss(1, slider->lit, bevel, slider->knob - knobBelow, slider->win_w - 2 * bevel,
                    knobLength);
        glColor3f(gripDarkRed, gripDarkGreen, gripDarkGreen);
        _tarvGrip(slider, -2);
        glColor3f(gripLightRed, gripLightGreen, gripLightGreen);
        _tarvGrip(slider, -3);
    }
    glutSwapBuffers();
}

/* Display callback of every slider. */
static void _tarvDisplay()
{
    TARVslider* slider = _tarvCurrentSlider();
    if (!slider)
        return;
    /* Mesa's software renderer asks X the window's size once after each swap;
     * the layout pass made it ask before GLUT's resize, so draw a frame more. */
    if (slider->resized) {
        slider->resized = 0;
        _tarvDrawFrame(slider);
    }
    _tarvDrawFrame(slider);
}

/* ------------------------------------------------------- pointer handling */

/* Turns GLUT's top-down pointer y into the slider's bottom-up y. */
static void _tarvConvertY(const TARVslider* slider, int* y)
{
    if (slider->win_h < 0) {
        glutSetWindow(slider->parent);
        int h = glutGet(GLUT_WINDOW_HEIGHT) + slider->win_h - slider->win_y;
        glutSetWindow(slider->window);
        *y = _tarvWindowSize(h) - *y;
    } else {
        *y = slider->win_h - *y;
    }
}

/* Where a pointer position lies along the track: -1 before the knob, 0 on
 * it, 1 after it. */
static int _tarvHitKnob(const TARVslider* slider, int x, int y)
{
    int v = slider->type == TARV_HORIZONTAL ? x : y;
    if (slider->knob - hitReach < v && v < slider->knob + hitReach)
        return 0;
    return v < slider->knob ? -1 : 1;
}

/* The knob one page toward side (-1 or 1), truncated after the step. */
static int _tarvPagedKnob(const TARVslider* slider, int side)
{
    return (int)(slider->knob + side * (slider->length / pagesPerTrack));
}

/* Mouse callback: a press grabs the knob or pages toward the pointer; any
 * button event ends a drag or a paging repeat. */
static void _tarvMouse(int, int state, int x, int y)
{
    TARVslider* slider = _tarvCurrentSlider();
    if (!slider)
        return;
    _tarvConvertY(slider, &y);
    _tarvX = x;
    _tarvY = y;
    _tarvHit = nullptr;
    _tarvMouseDown = 0;
    if (_tarvTicking) {
        _tarvTicking = 0;
        _tarvStaleTicks++;
    }

    if (state == GLUT_DOWN) {
        int side = _tarvHitKnob(slider, x, y);
        if (side == 0)
            _tarvHit = slider;
        else
            _tarvMoveKnob(slider, _tarvPagedKnob(slider, side));
        glutPostRedisplay();
        slider->update(_tarvKnobPercent(slider));
        _tarvMouseDown = side;
        if (side != 0) {
            glutTimerFunc(firstRepeatMs, _tarvTimer, slider->window);
            _tarvTicking = 1;
        }
    } else {
        slider->lit = 0;
    }
}

/* Timer callback: one more page while the press that started the chain is
 * held in the groove; value is the slider's sub-window. */
static void _tarvTimer(int value)
{
    /* A chain ended by a button event ends at its next tick. */
    if (_tarvStaleTicks > 0) {
        _tarvStaleTicks--;
        return;
    }
    _tarvTicking = 0;
    TARVslider* slider = _tarvSliderOfWindow(value);
    if (!slider)
        return;
    /* The live chain's press is still held (a button event would have made
     * this tick stale); the chain ends after the knob reached an end, and a
     * track with no travel has nothing to page. */
    float f = _tarvKnobPercent(slider);
    if (f <= 0 || f >= 1 || _tarvTravel(slider) <= 0)
        return;
    _tarvMoveKnob(slider, _tarvPagedKnob(slider, _tarvMouseDown));
    glutSetWindow(slider->window);
    glutPostRedisplay();
    slider->update(_tarvKnobPercent(slider));
    glutTimerFunc(repeatMs, _tarvTimer, value);
    _tarvTicking = 1;
}

/* Motion callback: a held knob follows the pointer's movement along the
 * track while the pointer stays inside the drag band. */
static void _tarvMotion(int x, int y)
{
    TARVslider* slider = _tarvHit;
    if (!slider)
        return;
    _tarvConvertY(slider, &y);
    int p = slider->type == TARV_HORIZONTAL ? x : y;
    int* reference = slider->type == TARV_HORIZONTAL ? &_tarvX : &_tarvY;
    int r = *reference;
    if (r <= dragLow)
        r = dragLow + 1;
    if (r > slider->length - dragHigh)
        r = slider->length - dragHigh;
    int knob = slider->knob;
    if (dragLow < p && p < slider->length - dragHigh) {
        knob += p - r;
        r = p;
    }
    *reference = r;
    _tarvMoveKnob(slider, knob);
    glutPostRedisplay();
    glutSetWindow(slider->parent);
    slider->update(_tarvKnobPercent(slider));
}

/* Passive-motion callback: lights the knob while the pointer is over it. */
static void _tarvPassive(int x, int y)
{
    TARVslider* slider = _tarvCurrentSlider();
    if (!slider)
        return;
    _tarvConvertY(slider, &y);
    slider->lit = _tarvHitKnob(slider, x, y) == 0;
    glutPostRedisplay();
}
