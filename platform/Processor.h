// The vector instructions the processor offers the code's vector loops,
// asked once, and the one switch that keeps every such loop to its
// reference path (the plain loop that each vector form must match to the
// bit): for tests, and for a user who suspects a vector loop.
// VEK_VECTOR_PATH=reference in the environment sets it at start (=sse2 keeps
// the loops to SSE2).
#pragma once

namespace vek::platform {

// Each wider than the one before.
enum class VectorPath { Reference, Sse2, Avx2 };

// The widest the processor runs: x86-64 always has SSE2, a 32-bit x86
// processor is asked; other processors take the reference path.
VectorPath ProcessorVectorPath();

// The widest the loops take: the processor's, at most the limit that
// VEK_VECTOR_PATH or LimitVectorPath sets.
VectorPath VectorPathInUse();

// Keeps the loops to `widest` at most; Avx2 gives them the processor's own
// again.
void LimitVectorPath(VectorPath widest);

}  // namespace vek::platform
