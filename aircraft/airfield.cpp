/*
 * Looks up a stand's name and hands back a pointer to its flag, so a caller can read or change the
 * flag in place. An unlisted name gives nullptr, to be tested before use.
 */
#include "aircraft/airfield.h"

bool* Airfield::standFlag(const std::string& n) {
    if (n == "apron1stand1") return &apron1stand1;
    if (n == "apron1stand2") return &apron1stand2;
    if (n == "apron1stand3") return &apron1stand3;
    if (n == "apron1stand4") return &apron1stand4;
    if (n == "apron2stand1") return &apron2stand1;
    if (n == "apron2stand2") return &apron2stand2;
    if (n == "apron2stand3") return &apron2stand3;
    if (n == "apron2stand4") return &apron2stand4;
    if (n == "apron3stand1") return &apron3stand1;
    if (n == "apron3stand2") return &apron3stand2;
    return nullptr;
}

// "apron2stand2" has a stand flag above but gives nullptr here.
bool* Airfield::pushbackAreaFlag(const std::string& stand) {
    if (stand == "apron2stand1") return &activeAreaApron2stand1;
    if (stand == "apron2stand3") return &activeAreaApron2stand3;
    if (stand == "apron2stand4") return &activeAreaApron2stand4;
    return nullptr;
}
