// Compiled only to make the benchmarks' precompiled headers.
