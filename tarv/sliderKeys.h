/*
 * Keys typed over a slider, for the programs that hold the sliders.
 *
 * X gives a key to the window under the pointer, so a key typed over a
 * slider arrives in the slider's sub-window, where the toolkit registers no
 * keyboard callback; forwarded, it acts as it does over the scene.
 */
#ifndef SLIDER_KEYS_H
#define SLIDER_KEYS_H

/* Gives the keys of the slider's sub-window to keyboard, with window, the
 * main window, current; leaves window current. Every slider of a program
 * forwards to the same window and callback. */
void forwardKeys(int slider, int window, void (*keyboard)(unsigned char key, int x, int y));

#endif
