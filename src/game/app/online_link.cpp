#include "game/app/online_link.h"

namespace {

OnlineLink link_record;  // empty until the program sets it

}  // namespace

void online_link_set(const OnlineLink& link) { link_record = link; }
const OnlineLink& online_link() { return link_record; }
