#include "routes/RouteTypes.h"

R_typ PrimaryRoute;
R_typ SecondaryRoute;
R_typ* ActiveRoute = &PrimaryRoute;
uint8_t RouteDirectionForward = 1;
