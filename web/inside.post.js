// The page's way to the record behind its "Inside the frame" panel
// (trace.cpp): plomatInside(open) starts or ends the record, and the
// functions below read the last picture of every window as text.
Module['plomatInside'] = function(open) { _plomatInside(open ? 1 : 0); };
// plomatInsideText(full): full false, each glBegin ... glEnd is a line
// "#block <calls> <vertices>", and plomatInsideBlock(window, n) its calls.
Module['plomatInsideText'] = function(full) { return UTF8ToString(_plomatInsideText(full ? 1 : 0)); };
Module['plomatInsideBlock'] = function(window, n) { return UTF8ToString(_plomatInsideBlock(window, n)); };
// Picks the vertex nearest to a canvas pixel (x, y from its bottom left).
Module['plomatInsidePick'] = function(x, y) { return _plomatInsidePick(x, y) !== 0; };
