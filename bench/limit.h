/*
 * benchLimit<Demo>: the least this renderer can spend on a demo's pixels.
 *
 * It is the demo itself, its main, windows, sliders, timer, scene, lights,
 * materials and texture, with one file swapped: the surface, whose every
 * vertex the demo computes and sends one by one on every frame. In its
 * place, limit<Family>.cpp defines the family's surface functions so that
 * they draw the frame of the moment from arrays: one animation period of
 * the demo's own vertices, recorded once at start by benchSurface<Demo>
 * (surface.h), handed to glInterleavedArrays and drawn with one
 * glDrawArrays per glBegin of the demo.
 *
 * On its first drawing it prints "arrays N bytes", so that whoever
 * measures it can tell the recorded frames apart from what drawing needs.
 */
#ifndef BENCH_LIMIT_H
#define BENCH_LIMIT_H

/*
 * Draws the recorded frame for the demo's animation time t: the first
 * frame on the first call, then the next one whenever t has moved since
 * the last call, as every timer tick of a running demo moves it.
 */
void drawRecordedSurface(double t);

#endif
