// picturediff A.png B.png: how far B's pixels are from A's, as the screen would show them over
// black (colour times alpha, and alpha itself). Prints "PSNR-dB MAX-DIFF" and exits 0 when the
// pictures have the same size, 1 when not or when either cannot be read. The asset build keeps a
// picture with a reduced palette only when this says it looks the same.
#include <cmath>
#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picturediff A.png B.png\n");
    return 2;
  }
  int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
  unsigned char* a = stbi_load(argv[1], &wa, &ha, &n, 4);
  unsigned char* b = stbi_load(argv[2], &wb, &hb, &n, 4);
  if (!a || !b || wa != wb || ha != hb) {
    std::fprintf(stderr, "picturediff: %s and %s cannot be compared\n", argv[1], argv[2]);
    return 1;
  }
  double squares = 0;
  int worst = 0;
  const long pixels = long(wa) * ha;
  for (long p = 0; p < pixels; ++p) {
    const unsigned char* pa = a + 4 * p;
    const unsigned char* pb = b + 4 * p;
    for (int c = 0; c < 4; ++c) {
      // Colour as it lands on the screen: a fully transparent pixel's colour never shows.
      const int va = c == 3 ? pa[3] : (pa[c] * pa[3] + 127) / 255;
      const int vb = c == 3 ? pb[3] : (pb[c] * pb[3] + 127) / 255;
      const int d = std::abs(va - vb);
      squares += double(d) * d;
      if (d > worst) worst = d;
    }
  }
  const double mse = squares / (4.0 * double(pixels));
  const double psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  std::printf("%.2f %d\n", psnr, worst);
  stbi_image_free(a);
  stbi_image_free(b);
  return 0;
}
