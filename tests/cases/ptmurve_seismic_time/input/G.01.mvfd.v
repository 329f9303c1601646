 c1 r1
 TEMPS VALEUR
   0.100000E-01   0.211000E+04  extra text
   0.200000E-01   0.211100E+04  extra text
   0.300000E-01   0.211200E+04  extra text
 c1 r2
 TEMPS VALEUR
   0.100000E-01   0.212000E+04  extra text
   0.200000E-01   0.212100E+04  extra text
   0.300000E-01   0.212200E+04  extra text
 c2 r1
 TEMPS VALEUR
   0.100000E-01   0.221000E+04  extra text
   0.200000E-01   0.221100E+04  extra text
   0.300000E-01   0.221200E+04  extra text
 c2 r2
 TEMPS VALEUR
   0.100000E-01   0.222000E+04  extra text
   0.200000E-01   0.222100E+04  extra text
   0.300000E-01   0.222200E+04  extra text
 c3 r1
 TEMPS VALEUR
   0.100000E-01   0.231000E+04  extra text
   0.200000E-01   0.231100E+04  extra text
   0.300000E-01   0.231200E+04  extra text
 c3 r2
 TEMPS VALEUR
   0.100000E-01   0.232000E+04  extra text
   0.200000E-01   0.232100E+04  extra text
   0.300000E-01   0.232200E+04  extra text
