#include "routes/RouteTypes.h"

R_typ PrimaryRoute;
R_typ SecondaryRoute;
R_typ* ActiveRoute = &PrimaryRoute;
