// Platform services that need no SDL: the model-view scale and the calls
// this platform does not offer.
#include <cstdio>

#include "qor/platform/render_backend.h"
#include "qor/platform/wrapper.h"

namespace {

char call_buffer[512];  // the command last assembled by wrapper_call_ex

}  // namespace

// Scales model-view coordinates from a w x h logical space to the display: a 1280-wide display
// with w 640 gives sx 2. A size of zero or less keeps scale 1 on that axis.
void wrapper_reset_opengl_matrix(int w, int h) {
  const float dw = static_cast<float>(wrapper_display_w());
  const float dh = static_cast<float>(wrapper_display_h());
  const float sx = w > 0 ? dw / static_cast<float>(w) : 1.0f;
  const float sy = h > 0 ? dh / static_cast<float>(h) : 1.0f;
  backend_set_modelview_scale(sx, sy);
}

// These platform services are not offered here; -1 tells the caller so.
int wrapper_copy_file_to_clipboard() { return -1; }
int wrapper_tweet_start() { return -1; }
int wrapper_tweet_add_text(const char*) { return -1; }
int wrapper_tweet_add_url(const char*) { return -1; }
int wrapper_tweet_finish() { return -1; }
int wrapper_open_url(const char*) { return -1; }

// Builds "command arg1 arg2" in call_buffer, with null arguments written as empty text, and always
// answers 0.
int wrapper_call_ex(const char* command, int count, const char* const* arguments) {
  int used = std::snprintf(call_buffer, sizeof call_buffer, "%s", command ? command : "");
  for (int i = 0; i < count && arguments; i++) {
    // snprintf reports the untruncated length, so once used reaches the buffer size, further
    // appends would point past its end.
    if (used < 0 || used >= static_cast<int>(sizeof call_buffer)) break;
    const int n = std::snprintf(call_buffer + used, sizeof call_buffer - static_cast<size_t>(used),
                                " %s", arguments[i] ? arguments[i] : "");
    if (n < 0) break;
    used += n;
  }
  return 0;
}

int wrapper_call() { return 0; }
void wrapper_stop_audio_stream() {}
void wrapper_start_audio_stream() {}
int wrapper_file_dir_walk() { return 0; }
