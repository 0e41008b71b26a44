/*
 * What a program's GL calls draw, read from the double's call log.
 *
 * Two programs can reach the same pixels by different calls: one sets its
 * lights every frame, the other once; one sends vertices one by one, the
 * other hands GL an array or calls a display list. Replay runs the log
 * through a small model of GL's state, one per window (each GLUT window has
 * a context of its own), and writes a line for each thing that reaches the
 * picture: a clear, a drawing with the state it is drawn in, a swap.
 *
 * A drawing's state is what GL reads for it: the capabilities on, the
 * viewport, the projection and modelview matrices, and the settings last
 * made (lights, light model and materials while lighting is on; the bound
 * texture's parameters and image size and the texture environment while
 * texturing is on; shading, polygon modes and the rest always). Light
 * positions are kept as GL keeps them, in eye coordinates. Each vertex
 * shows what GL reads of it: the point, its normal while lighting is on, its
 * colour while it is off, its texture coordinates while texturing is on.
 *
 * A call the model does not know is written out as it was made, so that it
 * too has to agree. Numbers are written to nine significant digits, which
 * tells every float apart and hides only the last bits of a matrix that two
 * orders of the same products may round differently.
 */
#ifndef BENCH_REPLAY_H
#define BENCH_REPLAY_H

#include "double.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Replay {
public:
    Replay();
    ~Replay();

    /* Replays calls that follow the ones fed before, appending their lines. */
    void feed(const std::vector<fake::Call>& calls);

    /* The lines so far, oldest first. */
    std::vector<std::string> lines;

private:
    struct Context;
    Context& context(int window);
    void call(Context& gl, const fake::Call& call);
    void draw(Context& gl, const std::string& what, const std::vector<std::string>& vertices);

    std::map<int, std::unique_ptr<Context>> contexts;
};

#endif
