// Compiled only to make the tests' precompiled headers.
