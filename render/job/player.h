// The player: reads the drawing records of one segment of a recorded side
// back from the channel's reads and makes the drawing-library calls they
// stand for, through the same direct calls the recorder makes.
#pragma once
#include <cstdint>

#include "render/job/draw_channel.h"

// Results of a play.
constexpr int kPlayDone = 0;          // every record of the segment was played
constexpr int kPlayStoreFailed = -1;  // the channel's read failed
constexpr int kPlayBadStream = -3;    // an invalid opcode, or a record cut short by the segment's end
constexpr int kPlayRefused = -4;      // a call failed, a refused record, an invalid value in a record

// Plays the segment: reads in pieces of at most chunkSize bytes into buffer
// (chunkSize bytes, at least 8) and plays record after record until the
// segment ends between two records (0) or something fails. Recorded lengths
// are checked against what the segment still holds before anything is
// allocated or read; nothing is undone of the calls already made.
int ply_PlayPage(DrawChannel* ch, uint32_t chunkSize, uint8_t* buffer);
