// The menus' sounds: the button press and click, the cursor's move blip,
// and the answers of the key-capture and choice buttons. Each starts an
// effect through the game's sound entry points and returns at once.
#pragma once

struct EffectSlot;

EffectSlot* menu_sound_press();    // a pointer went down on a button
EffectSlot* menu_sound_click();    // a button was clicked
EffectSlot* menu_sound_move();     // a player's cursor moved to another button
EffectSlot* menu_sound_confirm();  // a new binding was taken
EffectSlot* menu_sound_delete();   // a binding was cleared
EffectSlot* menu_sound_cancel();   // a capture was cancelled
EffectSlot* menu_sound_reset();    // every binding back to the defaults
EffectSlot* menu_sound_refuse();   // a click that is not this player's to make
