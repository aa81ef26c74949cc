#pragma once

// The dense kernels at one vector width. Each width is compiled in a file of its own with the
// instructions of its width (dense_kernels_sse2.cpp, dense_kernels_avx2.cpp,
// dense_kernels_avx512.cpp: see CMakeLists.txt), which every compiler honours alike;
// dense_kernels.cpp chooses one table when the program runs. Nothing here includes a library
// header, so no code built for a wide width can stand in for the baseline's.
namespace calvian::num {

struct WidthKernels {
  long lanes;  // doubles per vector: the VectorWidth's value
  long nr;     // columns of the register tile
  void (*gemm)(long, long, long, const double*, long, const double*, long, long, double*, long,
               double*, double*);
  bool (*diagonal)(double*, long, long, long);
  void (*panel)(double*, long, long, long, long, long, double*, double*);
  void (*solve)(const double*, long, long, double*, long, long, long, double*, double*);
};

extern const WidthKernels kSse2Kernels;
extern const WidthKernels kAvx2Kernels;
extern const WidthKernels kAvx512Kernels;

}  // namespace calvian::num
