// A build of the renderer for tests in which the image spool carries a
// compression choice that the test sets: a job's own choice is always none,
// so this is the only way an application's images reach the drawing library
// as coded blocks. Everything else is the renderer as it ships.
#include <cstdint>

#include "render/device/draw_output.h"
#include "render/device/image_codec.h"

namespace {

uint8_t g_choice = 0;  // 0: the job's own
OutputServices g_services{};

int CompressWithChoice(Pdev* pdev, ImageSpool* spool, ImageDescriptor* image, uint8_t* data, int ropKind,
                       int32_t ropValue) {
  if (spool && g_choice) spool->compression = g_choice;
  return img_CompressImage(pdev, spool, image, data, ropKind, ropValue);
}

}  // namespace

// The compression choice of every later image block (1 none, 4 JPEG, 8 the
// row coder); 0 gives the job its own choice back.
extern "C" __attribute__((visibility("default"))) void TestSetCompressionChoice(uint8_t choice) {
  g_choice = choice;
  if (!choice) {
    out_SetServices(nullptr);
    return;
  }
  out_SetServices(nullptr);
  g_services = out_Services();
  g_services.compressBlock = CompressWithChoice;
  out_SetServices(&g_services);
}
