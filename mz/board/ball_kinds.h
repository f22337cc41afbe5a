// Every kind of ball, for code that creates or tells them apart.
#pragma once

#include "mz/board/add_time.h"
#include "mz/board/bad_ball.h"
#include "mz/board/ball.h"
#include "mz/board/ghost.h"
#include "mz/board/make_bad_ball.h"
#include "mz/board/remove_block.h"
#include "mz/board/remove_col.h"
#include "mz/board/remove_color.h"
#include "mz/board/remove_cross.h"
#include "mz/board/remove_diagonal_cross.h"
#include "mz/board/remove_diagonal_left.h"
#include "mz/board/remove_diagonal_right.h"
#include "mz/board/remove_row.h"
#include "mz/board/replater_ball.h"
#include "mz/board/token.h"
