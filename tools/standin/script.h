// Session scripts for the stand-in child.
//
// A script is a list of blocks, one per child start, used in order: the N-th child
// started in a session runs the N-th block. A block opens with a line "run NAME" (the
// part it expects to play: 3d_eriruvu_vudozo, mymenu or gameproject) and holds action
// lines, fields separated by one tab:
//   write  FILE SECTION KEY VALUE   set a profile key (FILE from the current directory)
//   menu   KEY VALUE               set a key of the menu-system file (DATA\VT_MENUSYSTEM.INI)
//   campaign KEY VALUE             set a key of the campaign file (DATA\VT_CAMPAIGN.INI)
//   create FILE                     create an empty file
//   delete FILE                     remove a file
//   sleep  MS                       wait
//   exit   N                        end now with exit status N
//   crash                           end through a segmentation fault
// Empty lines and lines starting with '#' are ignored. In VALUE, \t \n \\ stand for a
// tab, a newline and a backslash.
#pragma once

#include <string>
#include <vector>

struct Action {
    std::vector<std::string> fields; // fields[0] is the verb
};

struct Block {
    std::string part;
    std::vector<Action> actions;
};

std::vector<Block> parse_script(const std::string& text);

// Carries out one block; returns the exit status the run should end with.
int perform_block(const Block& block);

// What a run does when the script has no block left for it: it leaves values that end
// the launch loop, so a session whose script ran out can never go on forever.
int perform_end_of_script();
