! gfortran's own formatted I/O on the lines of the record benchmark: a write
! of "(I5,3E15.6)" lines and a read of "(6(1X,1pe12.5))" lines with three
! values each. Usage: record_io_gfortran LINES WRITE_FILE READ_FILE
program record_io_gfortran
  implicit none
  integer(8) :: lines, i
  integer(8) :: clock0, clock1, rate
  real(8) :: a, b, c, total
  character(len=256) :: argument, write_file, read_file
  call get_command_argument(1, argument)
  read(argument, *) lines
  call get_command_argument(2, write_file)
  call get_command_argument(3, read_file)

  call system_clock(clock0, rate)
  open(20, file=trim(write_file), status='replace')
  do i = 0, lines - 1
    write(20, '(I5,3E15.6)') mod(i, 100000_8), value_of(i, 0), value_of(i, 1), value_of(i, 2)
  end do
  close(20)
  call system_clock(clock1)
  print '(A,F8.3,A,F8.1,A)', 'gfortran write: ', real(clock1 - clock0, 8) / rate, ' s, ', &
        51.0d0 * lines / 1.0d6 / (real(clock1 - clock0, 8) / rate), ' MB/s'

  call system_clock(clock0)
  open(21, file=trim(read_file), status='old')
  total = 0
  do i = 1, lines
    read(21, '(6(1X,1pe12.5))') a, b, c
    total = total + a + b + c
  end do
  close(21)
  call system_clock(clock1)
  print '(A,F8.3,A,F8.1,A,ES12.4)', 'gfortran read:  ', real(clock1 - clock0, 8) / rate, ' s, ', &
        40.0d0 * lines / 1.0d6 / (real(clock1 - clock0, 8) / rate), ' MB/s, checksum ', total
contains
  real(8) function value_of(i, k)
    integer(8), intent(in) :: i
    integer, intent(in) :: k
    if (k == 1) then
      value_of = (real(i, 8) + 0.25d0 * k) * (-1.0d-3)
    else
      value_of = (real(i, 8) + 0.25d0 * k) * 3.7d0
    end if
  end function
end program
