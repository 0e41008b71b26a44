# Tests of the tarv sources; filled in with them.
