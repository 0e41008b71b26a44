// The page's way to the record behind its "Inside the frame" panel
// (trace.cpp): plomatInside(open) starts or ends the record,
// plomatInsideText() is the last picture of every window as text.
Module['plomatInside'] = function(open) { _plomatInside(open ? 1 : 0); };
Module['plomatInsideText'] = function() { return UTF8ToString(_plomatInsideText()); };
// Picks the vertex nearest to a canvas pixel (x, y from its bottom left).
Module['plomatInsidePick'] = function(x, y) { return _plomatInsidePick(x, y) !== 0; };
