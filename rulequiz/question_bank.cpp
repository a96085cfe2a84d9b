// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rulequiz/question_bank.h"

#include <array>

#include "pc/dos.h"
#include "rulequiz/state.h"

namespace rulequiz {

namespace {

// A question is one line of at most 68 characters, or two lines in one string: the
// first padded with blanks to exactly 69 characters, then the second. Written from
// column 2 of the 69-column question window, the 69th character falls into column 1
// of the next row and the second line starts in column 2, under the first.
// clang-format off
constexpr std::array<std::string_view, kQuestionCount> kQuestionTexts = {
    /*  0 */ "When should you use your rear fog lamps",
    /*  1 */ "What must you never do on the Motorway",
    /*  2 */ "When turning at a road junction what should you do if pedestrians    are crossing",
    /*  3 */ "Finish this well known phrase.. Mirrors, Signal, ?",
    /*  4 */ "Before moving off should you..",
    /*  5 */ "What is the shortest stopping distance on a dry road with good       brakes and tyres at 20 mph",
    /*  6 */ "What is the shortest stopping distance on a dry road with good       brakes and tyres at 30 mph",
    /*  7 */ "What is the shortest stopping distance on a dry road with good       brakes and tyres at 40 mph",
    /*  8 */ "What is the shortest stopping distance on a dry road with good       brakes and tyres at 50 mph",
    /*  9 */ "What is the shortest stopping distance on a dry road with good       brakes and tyres at 60 mph",
    /* 10 */ "What is the shortest stopping distance on a dry road with good       brakes and tyres at 70 mph",
    /* 11 */ "When there is no footpath or pavemenmt where should you walk",
    /* 12 */ "Where should you walk on the motorway",
    /* 13 */ "On a Zebra crossing when does the traffic have to stop",
    /* 14 */ "What is the legal limit of alcohol for a breath test",
    /* 15 */ "If you become tired on a journey, what is the best thing to do",
    /* 16 */ "When must you not use your horn",
    /* 17 */ "You should never park within how many metres of a junction",
    /* 18 */ "What is the maximum allowable number of cyclists riding side         by side",
    /* 19 */ "If you see Red lights flashing above your lane on the motorway       should you..",
    /* 20 */ "If anything that may cause danger on the Motorway falls from your    vehicle or another vehicle, you should..",
    /* 21 */ "You're halfway across a Railway level crossing, the amber lights     start to flash and the alarm sounds..",
    /* 22 */ "When can you drive on a footpath or pavement",
    /* 23 */ "Except on Motorways, what is the speed limit where there are street  lights, unless signs show otherwise",
    /* 24 */ "If an Emergency vehicle with Blue light flashing appears behind      your vehicle, do you..",
    /* 25 */ "It is ok to use a hand-held microphone or telephone handset while    driving when..",
    /* 26 */ "What should you look out for near a parked Ice-cream van",
    /* 27 */ "When can you stop your vehicle on a pedestrian crossing",
    /* 28 */ "What are the main threatening dangers in a road accident",
    /* 29 */ "When wheeling a cycle do you need to observe traffic signals and     signs which give orders",
    /* 30 */ "When is it ok to allow your dog to foul a grass verge, footpath      or footway",
    /* 31 */ "What does the abbreviation HGV stand for",
    /* 32 */ "Which is the correct hand siganl for..                               I INTEND TO SLOW DOWN OR STOP",
    /* 33 */ "Which is the correct hand signal when driving a car for..            I INTEND TO TURN LEFT",
    /* 34 */ "What is the Motorway speed limit for a car, car-derived van or       motorcycle",
    /* 35 */ "What do you do if an automatic level crossing barrier stays down     for more than 3 minutes without a train arriving",
    /* 36 */ "If your car stalls or breaks down on a level crossing, do you..",
    /* 37 */ "Is it ok to stay in the centre lane of a 3 lane Motorway when        driving a car, car-derived van or motorcycle",
    /* 38 */ "Is it ok to stay in the right-hand lane of a 3 lane Motorway when    driving a car, car-derived van or motorcycle",
    /* 39 */ "When can you use a bus lane while cycling within the indicated       time period",
    /* 40 */ "The most dangerous area of a Zebra crossing is marked with..",
    /* 41 */ "When a cycle lane is marked with a solid white line, is it an        offence to drive or park a motor vehicle in the lane",
    /* 42 */ "When a cycle lane is marked with a broken white line, is it an       offence to drive or park a motor vehicle in the lane",
    /* 43 */ "Is it ok to use four-way flashing hazard warning lamps on a moving   vehicle",
    /* 44 */ "On a Transport Hazard Information panel, what does a Skull and       Crossbones indicate",
    /* 45 */ "A LONG VEHICLE sign must be attached to the rear of a vehicle when   it is..",
    /* 46 */ "The flashing of headlamps has only one meaning, which is",
    /* 47 */ "A double row of broken white lines across the Carriageway means",
    /* 48 */ "A single broken line, with long markings and short gaps, in the      middle of the road is..",
    /* 49 */ "A yellow sign with the large black letters 'HR' on it                means..",
};
// clang-format on

// Five one-line answers to each question, at most 62 characters each.
// clang-format off
constexpr std::array<std::array<std::string_view, kAnswersPerQuestion>, kQuestionCount> kAnswerTexts = {{
    /*  0 */ {{
        "When it is dark",
        "When it rains",
        "When visibility is seriously reduced i.e. less than 100 metres",
        "Anytime you like",
        "Only after 5 pm",
    }},
    /*  1 */ {{
        "Use the hard shoulder when you have broken down",
        "Overtake on the right",
        "Drive in the left-hand lane when the road ahead is clear",
        "Leave at an exit to find services when you are tired",
        "Reverse, turn round or cross the central reservation",
    }},
    /*  2 */ {{
        "Give way to them: they have priority over turning traffic",
        "Sound your horn so that they hurry across",
        "Flash your headlamps and carry on round",
        "Speed up to turn in before they reach the middle",
        "Wave them back onto the pavement",
    }},
    /*  3 */ {{
        "Brake",
        "Accelerate",
        "Horn",
        "Manoeuvre",
        "Overtake",
    }},
    /*  4 */ {{
        "Sound your horn to warn everyone you are pulling out",
        "Use all mirrors, look round for blind spots, signal if needed",
        "Flash your headlamps to show that you are leaving",
        "Pull out briskly before a gap closes",
        "Rev the engine so that others can hear you",
    }},
    /*  5 */ {{
        "12 metres ( 40 feet )",
        "18 metres ( 59 feet )",
        "50 metres ( 164 feet )",
        "73 metres ( 240 feet )",
        "96 metres ( 315 feet )",
    }},
    /*  6 */ {{
        "12 metres ( 40 feet )",
        "23 metres ( 75 feet )",
        "50 metres ( 164 feet )",
        "73 metres ( 240 feet )",
        "96 metres ( 315 feet )",
    }},
    /*  7 */ {{
        "12 metres ( 40 feet )",
        "23 metres ( 75 feet )",
        "36 metres ( 120 feet )",
        "73 metres ( 240 feet )",
        "96 metres ( 315 feet )",
    }},
    /*  8 */ {{
        "12 metres ( 40 feet )",
        "18 metres ( 59 feet )",
        "53 metres ( 175 feet )",
        "73 metres ( 240 feet )",
        "96 metres ( 315 feet )",
    }},
    /*  9 */ {{
        "12 metres ( 40 feet )",
        "18 metres ( 59 feet )",
        "50 metres ( 164 feet )",
        "73 metres ( 240 feet )",
        "96 metres ( 315 feet )",
    }},
    /* 10 */ {{
        "12 metres ( 40 feet )",
        "18 metres ( 59 feet )",
        "50 metres ( 164 feet )",
        "73 metres ( 240 feet )",
        "96 metres ( 315 feet )",
    }},
    /* 11 */ {{
        "On the left-hand side of the road",
        "Along the central white line",
        "On the right-hand side of the road,",
        "Don't walk, run",
        "Walk backwards, facing the traffic",
    }},
    /* 12 */ {{
        "On the hard shoulder, facing the oncoming traffic",
        "Along the central reservation",
        "Nowhere: people on foot must not be on it, except in emergency",
        "In the left-hand lane when the traffic is light",
        "On the verge, with your back to the traffic",
    }},
    /* 13 */ {{
        "Only when the amber beacons start to flash",
        "When the red lights show",
        "Only when a school crossing patrol is there",
        "Only once the pedestrian is halfway over",
        "When a pedestrian has moved onto the crossing",
    }},
    /* 14 */ {{
        "35 micrograms per 100 ml of breath (22 in Scotland)",
        "50 micrograms per 100 ml of breath (45 in Scotland)",
        "There is no limit as long as you feel fine",
        "Two pints of beer, whatever your size",
        "100 micrograms per 100 ml of breath",
    }},
    /* 15 */ {{
        "Open a window and drive faster to get home sooner",
        "Stop safely, drink two coffees and nap for at least 15 minutes",
        "Stop on the hard shoulder for a nap",
        "Turn the radio up loud and keep going",
        "Let a passenger hold the wheel while you rest your eyes",
    }},
    /* 16 */ {{
        "When another road user puts you in danger",
        "In a built-up area from 11.30 pm to 7 am, unless in danger",
        "On a motorway",
        "In daylight, when others can see you anyway",
        "On country roads before noon",
    }},
    /* 17 */ {{
        "2 metres ( 7 feet )",
        "5 metres ( 16 feet )",
        "10 metres ( 32 feet )",
        "25 metres ( 82 feet )",
        "50 metres ( 164 feet )",
    }},
    /* 18 */ {{
        "Two; go into single file to let drivers overtake when safe",
        "Three, if the road is wide enough",
        "Four, in a club group",
        "As many as there are lanes",
        "There is no limit on a quiet road",
    }},
    /* 19 */ {{
        "Speed up to pass the signal before it changes",
        "Pull onto the hard shoulder and stop",
        "Leave that lane: you must not go beyond the signal in it",
        "Carry on, they are meant only for lorries",
        "Stop at once in your lane and wait for them to go out",
    }},
    /* 20 */ {{
        "Stop in your lane and pick it up at once",
        "Reverse along the hard shoulder to collect it",
        "Leave it, someone else will deal with it",
        "Not try to remove it; report it from the next emergency phone",
        "Wait for a gap in the traffic and run out to fetch it",
    }},
    /* 21 */ {{
        "Stop at once and wait for the train to pass",
        "Reverse back off the crossing",
        "Switch off the engine and get out",
        "Sound your horn and wait for the barriers to lift",
        "Keep going and clear the crossing",
    }},
    /* 22 */ {{
        "Only to get to a property lawfully, or in an emergency",
        "Whenever the road is blocked by traffic",
        "To park with two wheels up, wherever you like",
        "When no pedestrians are in sight",
        "To pass a vehicle that is waiting to turn right",
    }},
    /* 23 */ {{
        "25 mph ( 40 km/h )",
        "40 mph ( 64 km/h )",
        "30 mph ( 48 km/h ), and in Wales 20 mph ( 32 km/h )",
        "50 mph ( 80 km/h )",
        "60 mph ( 96 km/h )",
    }},
    /* 24 */ {{
        "Brake hard and stop at once, wherever you are",
        "Drive through a red light to get out of its way",
        "Speed up to keep ahead of it",
        "Mount the pavement to let it by",
        "Let it pass when you can do so safely and within the law",
    }},
    /* 25 */ {{
        "You are waiting at traffic lights",
        "Never, except to call 999 or 112 when it is unsafe to stop",
        "You are in a slow traffic queue",
        "You are driving at less than 20 mph",
        "The road is empty and it is night",
    }},
    /* 26 */ {{
        "Free parking spaces",
        "Traffic wardens",
        "Speed cameras",
        "Children running out into the road",
        "Ice falling from the van's freezer",
    }},
    /* 27 */ {{
        "To drop off a passenger quickly",
        "Only when it is beyond your control or to avoid an accident",
        "Whenever the traffic ahead is queuing",
        "At night, when nobody is about",
        "To read a map for a moment",
    }},
    /* 28 */ {{
        "Spilt shopping blocking the road",
        "Traffic jams building up behind",
        "Broken glass on the pavement",
        "Further collisions with other traffic, and fire",
        "Damage to nearby street lights",
    }},
    /* 29 */ {{
        "Yes, the signs and signals that give orders apply to you too",
        "No, signs only ever apply to motor vehicles",
        "Only after dark",
        "Only if the cycle has lights fitted",
        "Only on roads with a cycle lane",
    }},
    /* 30 */ {{
        "After dark",
        "When nobody is watching",
        "On country lanes only",
        "When the grass is long",
        "Never; should it happen anyway, clear up after it at once",
    }},
    /* 31 */ {{
        "High Gear Vehicle",
        "Horse and Goods Van",
        "Heavy Goods Vehicle",
        "Highway Gritting Vehicle",
        "Heavy Gauge Van",
    }},
    /* 32 */ {{
        "Right arm out, palm down, moved slowly up and down",
        "Right arm held straight out and still",
        "Right arm out, circled anticlockwise",
        "Left arm raised straight up",
        "Both arms waved above your head",
    }},
    /* 33 */ {{
        "Right arm out, palm down, moved slowly up and down",
        "Right arm out of the window, circled anticlockwise",
        "Right arm held straight out and still",
        "Left arm out of the passenger window",
        "Thumb pointed left against the windscreen",
    }},
    /* 34 */ {{
        "50 mph ( 80 km/h )",
        "60 mph ( 96 km/h )",
        "65 mph ( 104 km/h )",
        "70 mph ( 112 km/h )",
        "80 mph ( 128 km/h )",
    }},
    /* 35 */ {{
        "Drive round the ends of the barriers",
        "Lift the barrier and drive through",
        "Sound your horn until it rises",
        "Get out and push the barrier up",
        "Phone the signal operator from the railway telephone",
    }},
    /* 36 */ {{
        "Stay in the car and keep trying to start it",
        "Get everyone out and clear, then phone the signal operator",
        "Walk along the line to warn the train driver",
        "Put on your hazard lights and wait in the car",
        "Leave the car and walk home to get help",
    }},
    /* 37 */ {{
        "Yes, at any time you like",
        "Yes, the centre lane is the lane for cars",
        "No, cars must never use the centre lane",
        "Only while passing slower traffic; keep left when it is clear",
        "Only when driving at less than 50 mph",
    }},
    /* 38 */ {{
        "Yes, if you are doing 70 mph",
        "No, it is for overtaking; move back left once you are past",
        "Yes, it is the fast lane",
        "Only when you are towing a caravan",
        "Yes, whenever the other lanes are clear",
    }},
    /* 39 */ {{
        "When the signs show that cycles may use it",
        "Never, cycles are banned from every bus lane",
        "Only when no bus is in sight",
        "Only if you can ride at more than 20 mph",
        "Only on Sundays and bank holidays",
    }},
    /* 40 */ {{
        "Double white lines",
        "Double yellow lines",
        "Criss cross lines",
        "Zigzag lines",
        "Signs indicating 'DANGEROUS AREA'",
    }},
    /* 41 */ {{
        "No, never",
        "Only if a cyclist is in the lane",
        "Only on weekdays",
        "No, as long as your hazard lights are on",
        "Yes, during the times that it is in force",
    }},
    /* 42 */ {{
        "Not in itself, but keep out of it unless it is unavoidable",
        "Yes, at all times",
        "Yes, but only in the rush hours",
        "No, and you may park in it whenever you like",
        "Yes, unless you are driving a taxi",
    }},
    /* 43 */ {{
        "Yes, whenever you are lost and driving slowly",
        "Yes, to thank another driver",
        "Motorway or unrestricted dual carriageway, to warn of a hazard",
        "No, never, not even on a motorway",
        "Yes, while looking for a parking space",
    }},
    /* 44 */ {{
        "A flammable gas",
        "A corrosive liquid",
        "A radioactive load",
        "An explosive load",
        "A toxic substance",
    }},
    /* 45 */ {{
        "More than 5 metres long",
        "More than 7.5 metres long",
        "More than 10 metres long",
        "More than 13 metres long",
        "Towing a caravan of any length",
    }},
    /* 46 */ {{
        "Come on, I am letting you out",
        "To let other road users know that you are there",
        "Get out of my way",
        "Thank you",
        "There is a police car ahead",
    }},
    /* 47 */ {{
        "Stop at the line in all cases",
        "A pedestrian crossing ahead",
        "Give way to traffic on the major road",
        "The end of a speed limit",
        "A place where you may park",
    }},
    /* 48 */ {{
        "A hazard warning line: cross only if you see the road is clear",
        "The edge of a bus lane",
        "The edge of the carriageway",
        "A line that you must never cross",
        "The edge of a cycle lane",
    }},
    /* 49 */ {{
        "A hospital route",
        "A heavy lorry route",
        "A high-risk road",
        "Horses on the road",
        "A holiday route",
    }},
}};
// clang-format on

// Which of the five answers is right.
// clang-format off
constexpr std::array<std::uint8_t, kQuestionCount> kCorrectAnswers = {
    3, 5, 1, 4, 2, 1, 2, 3, 3, 4,
    5, 3, 3, 5, 1, 2, 2, 3, 1, 3,
    4, 5, 1, 3, 5, 2, 4, 2, 4, 1,
    5, 3, 1, 2, 4, 5, 2, 4, 2, 1,
    4, 5, 1, 3, 5, 4, 2, 3, 1, 5,
};
// clang-format on

}  // namespace

std::string_view question_text(int question) { return kQuestionTexts.at(static_cast<std::size_t>(question)); }

std::string_view answer_text(int question, int answer) {
  return kAnswerTexts.at(static_cast<std::size_t>(question)).at(static_cast<std::size_t>(answer - 1));
}

int correct_answer(int question) { return kCorrectAnswers.at(static_cast<std::size_t>(question)); }

void pick_question() {
  State& s = state();
  // The plain remainder: 0..17 come up a little more often than 18..49.
  do {
    s.current_question = static_cast<std::int16_t>(pc::next_random() % kQuestionCount);
  } while (s.current_question == s.previous_question);
  s.previous_question = s.current_question;
}

}  // namespace rulequiz
