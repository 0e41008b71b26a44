# Tests of the lighting sources; filled in with them.
