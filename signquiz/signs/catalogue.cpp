// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "signquiz/signs/catalogue.h"

namespace signquiz {

const char sign_descriptions[kSignCount][kDescriptionFieldBytes] = {
    "Change to opposite carriageway",  // 0
    "Accompanied horses or ponies crossing the road ahead",  // 1
    "Danger (plate underneath indicates nature of danger)",  // 2
    "Double bend",  // 3
    "Bend to right",  // 4
    "Level crossing with barrier or gate ahead",  // 5
    "Road narrows on right ( left if symbol reversed )",  // 6
    "Steep hill upwards",  // 7
    "Wild animals",  // 8
    "Traffic signals ahead",  // 9
    "Low flying aircraft or sudden aircraft noise",  // 10
    "Falling or fallen rocks",  // 11
    "Two way traffic straight ahead",  // 12
    "Steep hill downwards",  // 13
    "Uneven road",  // 14
    "Opening or swing bridge ahead",  // 15
    "Road narrows on both sides",  // 16
    "Level crossing without barrier or gate ahead",  // 17
    "Cattle crossing",  // 18
    "Loose chippings",  // 19
    "Quay or river bank",  // 20
    "Roadworks",  // 21
    "Slippery road",  // 22
    "Pedestrians in road ahead",  // 23
    "Crossroads",  // 24
    "Roundabout",  // 25
    "Children going to or from school",  // 26
    "T junction",  // 27
    "Staggered junction",  // 28
    "Tunnel ahead",  // 29
    "Two way traffic crosses one way road",  // 30
    "Wild horses or ponies",  // 31
    "Traffic merges from left with equal priority",  // 32
    "Overhead electric cable",  // 33
    "Dual carriageway ends",  // 34
    "Hump bridge",  // 35
    "Traffic merges from right with equal priority",  // 36
    "No overtaking",  // 37
    "No vehicles over width shown",  // 38
    "No vehicles including load over weight shown(tonnes)",  // 39
    "No motor vehicles except solo motorcycles,scooters",  // 40
    "No right turn",  // 41
    "No goods vehicles over maximum gross weight shown",  // 42
    "Entrance to controlled parking zone",  // 43
    "No vehicles over hight shown",  // 44
    "No pedestrians",  // 45
    "Give priority to vehicles from opposite direction",  // 46
    "Maximum speed",  // 47
    "No vehicles",  // 48
    "No stopping ( clearway )",  // 49
    "No U turns",  // 50
    "Overtaking by lorries prohibited",  // 51
    "No cycling",  // 52
    "No left turn",  // 53
    "No motor vehicles",  // 54
    "No entry for vehicular traffic",  // 55
    "Permanent reduction in available lanes(symbols vary)",  // 56
    "Tourist information point",  // 57
    "End of motorway",  // 58
    "Priority over vehicles from opposite direction",  // 59
    "Parking",  // 60
    "No through road",  // 61
    "Ring road",  // 62
    "End of speed limit",  // 63
    "Keep left ( right if symbol reversed )",  // 64
    "Route to be used by pedal cycles only",  // 65
    "Ahead only",  // 66
    "Minimum speed",  // 67
    "Turn left ( right if symbol reversed )",  // 68
    "Mini roundabout",  // 69
};

const std::uint8_t list_order[kSignCount] = {
    66, 1,  4,  0,  18, 26, 24, 2,  3,  43, 34, 11, 58, 46, 63, 64, 35, 5,  19, 17, 47, 10, 67, 55,
    69, 42, 52, 40, 53, 49, 54, 39, 37, 44, 45, 38, 41, 15, 61, 33, 50, 51, 48, 23, 60, 56, 20, 59,
    62, 16, 21, 6,  25, 65, 22, 57, 28, 32, 13, 36, 7,  9,  27, 68, 29, 30, 14, 12, 8,  31,
};

int list_slot_of(int sign) {
  for (int s = 0; s < kSignCount; ++s)
    if (list_order[s] == sign) return s;
  return -1;
}

}  // namespace signquiz
