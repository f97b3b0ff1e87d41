/*
 * Each tick the match picks a point to watch, keeps it inside the active room and the map's
 * height, and eases the camera toward it with optional random shake. game_camera_follow chooses
 * the target and clamps it, then calls game_update_camera, then clamps the camera's height once
 * more.
 */
#include "game/match/camera.h"

#include <algorithm>
#include <cmath>

#include "game/fighters/thing.h"
#include "game/match/game_state.h"
#include "game/match/win_condition.h"
#include "game/world/map.h"
#include "game/world/mapgen.h"
#include "qor/util/rnd.h"

float camera_clamp_view_y(float y) {
  const float lo = match_view_h() * 0.5f;
  const float hi = static_cast<float>(map_pixels_h()) - match_view_h() * 0.5f;
  y = std::min(y, hi);  // the upper bound first, so a tall view keeps its top
  return std::max(y, lo);
}

void game_update_camera(float tx, float ty, float kx, float ky) {
  const float w = static_cast<float>(mapgen.room_pixel_w);
  // A zero, negative or non-finite room width leaves the camera where it is rather than dividing
  // by it.
  if (!(w > 0.0f)) return;
  const float k = std::trunc(tx / w);
  const float f = std::fmod(tx, w);
  const float half = match_view_w() * 0.5f;
  float m = tx;
  // With a 240-pixel view (half 120) and 320-pixel rooms, tx 350 gives k 1 and f 30, so the view's
  // left edge is pinned at 320 (m = 440); when both tests hold, the right-edge pin wins.
  if (half > f) m = k * w + half;
  if (f > w - half) m = (k + 1.0f) * w - half;
  Camera& cam = game.camera;
  float dx = (cam.x - m) * kx;
  float dy = (cam.y - ty) * ky;
  // Shake below 0.05 is zeroed rather than left to decay forever.
  if (cam.shake > 0.05f) {
    dx += frnd(-cam.shake, cam.shake);
    dy += frnd(-cam.shake, cam.shake);
    cam.shake *= cam.shake_decay;
  } else {
    cam.shake = 0.0f;
  }
  cam.x = m + dx;
  cam.y = ty + dy;
}

void game_rumble_camera(float amount, float decay) {
  game.camera.shake += amount;
  game.camera.shake_decay = decay;
}

void game_camera_follow() {
  float tx = game.camera.x;
  float ty = game.camera.y;
  const Thing* leader = game.leader;
  const Thing* loser = game.loser;
  if (leader) {
    if (player_is_win_condition(leader)) {
      tx = leader->x;
      ty = leader->y;
    } else if (loser && loser->dead == 0) {
      // A living loser pulls the view a quarter of the way toward itself.
      tx = leader->x + 0.25f * (loser->x - leader->x);
      ty = leader->y + 0.25f * (loser->y - leader->y);
    } else {
      // With the loser down, the view looks four tiles ahead in the leader's running direction.
      tx = leader->x + 4.0f * static_cast<float>(tile_w()) * leader->goal_dir;
      ty = leader->y;
    }
  } else if (game.player[0] && game.player[1]) {
    tx = (game.player[0]->x + game.player[1]->x) * 0.5f;
    ty = (game.player[0]->y + game.player[1]->y) * 0.5f;
  }
  ty -= static_cast<float>(tile_h());
  const float room_start = static_cast<float>(game.game_active_room * mapgen.room_pixel_w);
  const float room_end = room_start + static_cast<float>(mapgen.room_pixel_w);
  // std::max keeps the upper bound at or above the lower one, as std::clamp requires, even in a
  // room narrower than two tiles.
  tx = std::clamp(tx, room_start + tile_w(), std::max(room_start + tile_w(), room_end - tile_w()));
  ty = camera_clamp_view_y(ty);
  game_update_camera(tx, ty, 0.95f, 0.95f);
  // The lag and shake can carry the camera past the clamped target, so its height is clamped
  // again.
  game.camera.y = camera_clamp_view_y(game.camera.y);
}
