#pragma once
// Resampling of 8-bit images with 1 to 4 interleaved channels (internal to the graphics library).
//
// zuResampleImage8 scales src (sw x sh, rows srcStride bytes apart) to dst (dw x dh, rows
// dstStride bytes apart). Each axis is filtered separately with a tent whose half-width is one
// source pixel when enlarging (bilinear between pixel centres) and the scale when shrinking (so
// each output pixel averages the source pixels it covers, weighted towards its centre); taps
// past the edges are left out and the other weights renormalised. Weights are 14-bit fixed point and the
// horizontal pass keeps 8 bits of fraction, so results are exact to rounding and the same on every machine.
// Memory beyond the output: a few rows of the horizontal pass and the weight tables. All sizes must be at
// least 1.
//
// zuHalveImage8 makes the next level of a mipmap chain: each output pixel is the rounded mean of
// the 2 x 2 source pixels it covers (2 x 1 or 1 x 2 when a side is 1). Both sides must be even or
// 1, and not both 1; the output is max(1, sw / 2) x max(1, sh / 2), rows tightly packed.
#include <cstddef>

void zuResampleImage8(const unsigned char* src, int sw, int sh, size_t srcStride, unsigned char* dst, int dw,
                      int dh, size_t dstStride, int channels);

void zuHalveImage8(const unsigned char* src, int sw, int sh, unsigned char* dst, int channels);
