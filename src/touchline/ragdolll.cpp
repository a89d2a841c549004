// ragdolll is data only; this unit keeps its header compiling on its own.
#include "touchline/ragdolll.h"
