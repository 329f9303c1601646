 c1 r1
 TEMPS VALEUR
   0.100000E-01   0.111000E+04  extra text
   0.200000E-01   0.111100E+04  extra text
   0.300000E-01   0.111200E+04  extra text
 c1 r2
 TEMPS VALEUR
   0.100000E-01   0.112000E+04  extra text
   0.200000E-01   0.112100E+04  extra text
   0.300000E-01   0.112200E+04  extra text
 c2 r1
 TEMPS VALEUR
   0.100000E-01   0.121000E+04  extra text
   0.200000E-01   0.121100E+04  extra text
   0.300000E-01   0.121200E+04  extra text
 c2 r2
 TEMPS VALEUR
   0.100000E-01   0.122000E+04  extra text
   0.200000E-01   0.122100E+04  extra text
   0.300000E-01   0.122200E+04  extra text
 c3 r1
 TEMPS VALEUR
   0.100000E-01   0.131000E+04  extra text
   0.200000E-01   0.131100E+04  extra text
   0.300000E-01   0.131200E+04  extra text
 c3 r2
 TEMPS VALEUR
   0.100000E-01   0.132000E+04  extra text
   0.200000E-01   0.132100E+04  extra text
   0.300000E-01   0.132200E+04  extra text
