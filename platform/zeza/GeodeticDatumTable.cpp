// The datum types of the geodesy library: their names and EPSG
// geographic systems, in type order (type = row + 1). docs/GeodeticDatums.md
// gives the same table with the EPSG systems' own names.
#include "platform/zeza/GeodeticDatums_p.h"

namespace kovren {

const GeodeticDatumRow kGeodeticDatumTable[kGeodeticDatumTypes] = {
    {"WGS 72", 4322},  // 1
    {"WGS 84", 4326},  // 2
    {"European 1950", 4230},  // 3
    {"Potsdam Datum", 4314},  // 4
    {"Adindan", 4201},  // 5
    {"Afgooye", 4205},  // 6
    {"Ain el Abd 1970", 4204},  // 7
    {"Anna 1 Astro 1965", 4708},  // 8
    {"Antigua Island Astro 1943", 4601},  // 9
    {"Arc 1950", 4209},  // 10
    {"Arc 1960", 4210},  // 11
    {"Ascension Island 1958", 4712},  // 12
    {"Astro beacon \"E\" 1945", 4709},  // 13
    {"Astro DOS 71/4", 4710},  // 14
    {"Astro Tern Island (FRIG) 1961", 4707},  // 15
    {"Astronomical Station 1952", 4711},  // 16
    {"Australian Geodetic 1966", 4202},  // 17
    {"Australian Geodetic 1984", 4203},  // 18
    {"Ayabelle Lighthouse", 4713},  // 19
    {"Bellevue (IGN)", 4714},  // 20
    {"Bermuda 1957", 4216},  // 21
    {"Bissau", 4165},  // 22
    {"Bogota Observatory", 4218},  // 23
    {"Bukit Rimpah", 4219},  // 24
    {"Camp Area Astro", 4715},  // 25
    {"Campo Inchauspe 1969", 4221},  // 26
    {"Canton Astro 1966", 4716},  // 27
    {"Cape", 4222},  // 28
    {"Cape Canaveral", 4717},  // 29
    {"Carthage", 4223},  // 30
    {"Chatham Island Astro 1971", 4672},  // 31
    {"Chua Astro", 4224},  // 32
    {"Corrego Alegre", 4225},  // 33
    {"Dabola", 4155},  // 34
    {"Djakarta (Batavia)", 4211},  // 35
    {"DOS 1968", 4718},  // 36
    {"Easter Island 1967", 4719},  // 37
    {"European 1979", 4668},  // 38
    {"Fort Thomas 1955", 4605},  // 39
    {"Gan 1970", 4684},  // 40
    {"Geodetic Datum 1949", 4272},  // 41
    {"Graciosa Base SW 1948", 4183},  // 42
    {"Guam 1963", 4675},  // 43
    {"Gunung Segara", 4613},  // 44
    {"GUX 1 Astro", 4718},  // 45
    {"Herat North", 4255},  // 46
    {"Hjorsey 1955", 4658},  // 47
    {"Hong Kong 1963", 4738},  // 48
    {"Hu-Tzu-Shan", 4236},  // 49
    {"Indian", 4243},  // 50
    {"Indian 1954", 4239},  // 51
    {"Indian 1975", 4240},  // 52
    {"Ireland 1965", 4299},  // 53
    {"ISTS 061 Astro 1968", 4722},  // 54
    {"ISTS 073 Astro 1969", 4724},  // 55
    {"Johnston Island 1961", 4725},  // 56
    {"Kandawala", 4244},  // 57
    {"Kerguelen Island 1949", 4698},  // 58
    {"Kertau 1948", 4245},  // 59
    {"Kusaie Astro 1951", 4735},  // 60
    {"L. C. 5 Astro 1961", 4726},  // 61
    {"Leigon", 4250},  // 62
    {"Liberia 1964", 4251},  // 63
    {"Luzon", 4253},  // 64
    {"Mahe 1971", 4256},  // 65
    {"Massawa", 4262},  // 66
    {"Merchich", 4261},  // 67
    {"Midway Astro 1961", 4727},  // 68
    {"Minna", 4263},  // 69
    {"Montserrat Island Astro 1958", 4604},  // 70
    {"M'Poraloko", 4266},  // 71
    {"Nahrwan", 4270},  // 72
    {"Naparima, BWI", 4271},  // 73
    {"North American 1927", 4267},  // 74
    {"North American 1983", 4269},  // 75
    {"Observatorio Meteorologico 1939", 4182},  // 76
    {"Old Egyptian 1907", 4229},  // 77
    {"Old Hawaiian", 4135},  // 78
    {"Oman", 4232},  // 79
    {"Ordnance Survey of Great Britain 1936", 4277},  // 80
    {"Pico de las Nieves", 4728},  // 81
    {"Pitcairn Astro 1967", 4729},  // 82
    {"Point 58", 4620},  // 83
    {"Pointe Noire 1948", 4282},  // 84
    {"Porto Santo 1936", 4615},  // 85
    {"Provisional South American 1956", 4248},  // 86
    {"Provisional South Chilean 1963", 4254},  // 87
    {"Puerto Rico", 4139},  // 88
    {"Qatar National", 4285},  // 89
    {"Qornoq", 4194},  // 90
    {"Reunion", 4626},  // 91
    {"Rome 1940", 4265},  // 92
    {"Santo (DOS) 1965", 4730},  // 93
    {"Sao Braz", 4184},  // 94
    {"Sapper Hill 1943", 4292},  // 95
    {"Schwarzeck", 4293},  // 96
    {"Selvagem Grande 1938", 4616},  // 97
    {"South American 1969", 4618},  // 98
    {"South Asia", 0},  // 99
    {"Tananarive Observatory 1925", 4297},  // 100
    {"Timbalai 1948", 4298},  // 101
    {"Tokyo", 4301},  // 102
    {"Tristan Astro 1968", 4734},  // 103
    {"Viti Levu 1916", 4752},  // 104
    {"Wake-Eniwetok 1960", 4732},  // 105
    {"Wake Island Astro 1952", 4733},  // 106
    {"Yacare", 4309},  // 107
    {"Zanderij", 4311},  // 108
    {"American Samoa 1962", 4169},  // 109
    {"Deception Island", 4736},  // 110
    {"Indian 1960", 4131},  // 111
    {"Indonesian 1974", 4238},  // 112
    {"North Sahara 1959", 4307},  // 113
    {"Pulkovo 1942", 4284},  // 114
    {"S-42 (Pulkovo 1942)", 4284},  // 115
    {"S-JTSK", 4156},  // 116
    {"Voirol 1950", 0},  // 117
    {"Average Terrestrial System 1977", 4122},  // 118
    {"Compensation Geodesique du Quebec 1977", 4609},  // 119
    {"Finnish (KKJ)", 4123},  // 120
    {"Ordnance Survey of Ireland", 4300},  // 121
    {"Revised Kertau", 4751},  // 122
    {"Revised Nahrwan", 4744},  // 123
    {"GGRS 76 (Greece)", 0},  // 124
    {"Nouvelle Triangulation de France", 4275},  // 125
    {"RT 90 (Sweden)", 4124},  // 126
    {"Geocentric Datum of Australia (GDA)", 4283},  // 127
    {"BJZ54 (A954 Beijing Coordinates)", 4214},  // 128
    {"Modified BJZ54", 0},  // 129
    {"GDZ80", 4610},  // 130
    {"Local datum", 0},  // 131
};

}  // namespace kovren
