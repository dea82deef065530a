/*
 * {{__WS_SERVICENAME__}}_user_functions.CPP: the web service's own functions and the code of its
 * complex types. Each generation writes this file again, keeping every earlier one that differs
 * as {{__WS_SERVICENAME__}}_user_functions.CPP.bak, then .bak1, .bak2, ...: move the bodies you
 * write into the new file.
 *
 * Project:   {{__PROJECT_NAME__}}
 * Author:    {{__AUTHOR__}}
 * Version:   {{__VERSION__}}
 * Generated: {{__DATETIME__}}
 */
#include <stdlib.h>
#include <string.h>

#include "soapH.h"
#include "ws_database.h"
