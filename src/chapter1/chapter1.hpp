// Chapter 1: the mall. Floors T1..T6, the hidden T0, and their side paths.
#pragma once

#include <optional>

#include "core/scene.hpp"

// The door of the mall and its rules note.
Scene chapter1(Game& g);
Scene chos1(Game& g);
Scene chos2(Game& g);

// The floors.
Scene Level0(Game& g);
Scene Level1(Game& g);
Scene Level2(Game& g);
Scene Level3(Game& g);
Scene Level4(Game& g);
Scene Level5(Game& g);
Scene Level6(Game& g);

// The survival clock of floors T1..T5. Hands back an ending when the turn
// kills the player, nothing when the floor goes on.
std::optional<Scene> Floor_Turn(Game& g, int floor);
// Dialogues that return to the floor that called them.
void Get_Time(Game& g);
void Get_Level(Game& g);
void chos3(Game& g);

// Staff: help on floor 1..4 goes back to that floor (or to end11).
Scene help(Game& g, int floor);
std::optional<Scene> ask(Game& g, int staffType);
void question1(Game& g, int staffType);

// T3: the food street.
Scene chos4(Game& g);
Scene chos5(Game& g);
Scene chos6(Game& g);
Scene chos7(Game& g);
Scene chos8(Game& g);
Scene paper1(Game& g);

// T4: B's first visit (entered from Level4 after "你来到了某层。"), the forks
// and the toy sword.
Scene firstVisitT4(Game& g);
Scene chos9(Game& g);
Scene chos10(Game& g);
Scene Get_Thing1(Game& g);

// T5 and T6 doors.
Scene chos11(Game& g);
Scene chos12(Game& g);
Scene Get_Thing2(Game& g);
Scene chos13(Game& g);
Scene chos14(Game& g);
Scene chos15(Game& g);
Scene Get_Thing3(Game& g);

// T0: the maze, then the duel.
Scene puzzle(Game& g);
Scene atk(Game& g);

// The endings of the mall (chapter1/endings.cpp).
Scene end1(Game& g);
Scene end1_2(Game& g);  // the kicked door, counted
Scene end2(Game& g);
Scene end3(Game& g);
Scene end4(Game& g);
Scene end5(Game& g);
Scene end6(Game& g);
Scene end7(Game& g);
Scene end8(Game& g);
Scene end9(Game& g);
Scene end10(Game& g);
Scene end11(Game& g);
Scene end12(Game& g);
Scene end13(Game& g);
Scene end14(Game& g);
Scene end15(Game& g);
Scene egg1(Game& g);
