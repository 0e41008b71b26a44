/*
 * tarv: on-screen sliders for GLUT programs.
 *
 * Each slider is a GLUT sub-window of a parent window, drawn as a sunken
 * groove holding a raised knob. Pressing, paging or dragging the knob calls
 * the slider's update callback with the knob's fraction of its travel:
 * 0 at the left (bottom) end, 1 at the right (top) end.
 *
 * Positions and sizes are GLUT window coordinates in the parent, pixels from
 * its left and top edges. A negative size along the track ends the slider
 * that many pixels short of the parent's far edge; a negative position puts
 * it against the right (bottom) edge; a parent too small for a slider leaves
 * it one pixel. Call tarvReshape from the parent's reshape callback so the
 * sliders follow the parent's size.
 *
 * The update callback is called once for every button press in the slider
 * (with the fraction unchanged when the press grabs the knob), once for
 * every paging step while a press in the groove is held, and once for every
 * pointer motion while the knob is held, moved or not; never at creation, on
 * a release, on hovering or by tarvReshape. GLUT's current window while it
 * runs:
 *   on a press and on every paging step  the slider's own sub-window;
 *   during a drag                        the parent.
 * So a glutPostRedisplay() in the callback redraws the parent at once only
 * during a drag; on a press or a paging step it redraws the slider, and
 * the parent shows the new value at its own next redisplay (a timer that
 * redraws the parent on every tick, as the demos have, makes that soon).
 */
#ifndef TARV_H
#define TARV_H

#define TARV_HORIZONTAL 0
#define TARV_VERTICAL 1

/* One slider. */
typedef struct _TARVslider {
    int type;                    /* TARV_HORIZONTAL or TARV_VERTICAL */
    int parent;                  /* window that holds the slider */
    int window;                  /* the slider's own sub-window */
    int win_x, win_y;            /* position as passed at creation */
    int win_w, win_h;            /* size as passed at creation */
    int length;                  /* track length in pixels */
    int knob;                    /* knob position along the track, in pixels */
    int lit;                     /* 1 while the pointer hovers over the knob */
    void (*update)(float value); /* called with the knob's fraction */
    struct _TARVslider* next;    /* next, older slider */
    double fraction;             /* the fraction last chosen, by the user or at
                                   creation; the layout places the knob from
                                   it, so resizing never moves a knob */
    int resized;                 /* 1 from a layout pass that changed the
                                   track's length until the slider is next
                                   drawn (its thickness, given as positive,
                                   never changes) */
} TARVslider;

/*
 * Creates a horizontal slider in parent at x, y, width x height; returns its
 * sub-window. percent places the knob: a fraction of its travel from 0 to 1,
 * a value beyond either end taken as that end (and NaN as 0). update must
 * not be null. Leaves the parent current when the size along the track
 * (width here, height for a vertical slider) is negative, since that size is
 * measured on the parent; otherwise the new sub-window.
 */
int tarvHorizontalSlider(int parent, int x, int y, int width, int height, float percent,
                         void (*update)(float value));

/* The same for a vertical slider, whose fraction 0 is at the bottom. */
int tarvVerticalSlider(int parent, int x, int y, int width, int height, float percent,
                       void (*update)(float value));

/* The sliders made so far, for a view of them outside GL (a web page's
 * controls for keyboards and screen readers): how many there are, and the
 * one made index-th (0 the first), or null when there is none such. Its
 * knob and fraction say where it stands; its window is where a pointer
 * moves it. */
int tarvSliderCount(void);
const TARVslider* tarvSlider(int index);

/* Lays every slider out for a new parent size, the width and height given
 * to the parent's reshape callback. Leaves the sub-window of the first
 * slider created current (when there is one). */
void tarvReshape(int width, int height);

#endif
