# Tests of the texture sources; filled in with them.
