// Test helper: how near two decoded pictures are.
#pragma once

#include "DibGraphic.h"

// The peak signal-to-noise ratio in dB over every stored sample (the three channels of a
// true-colour pixel, the index or grey level of the others), 99 for identical pictures.
// Pictures of different sizes or formats fail the test and give 0.
double Psnr(const TDibGraphic& A, const TDibGraphic& B);
