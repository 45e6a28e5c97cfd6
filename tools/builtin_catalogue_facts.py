"""The fixed facts of the built-in catalogue text, listed once.

tools/check_catalogue.py, the one checker of the text, and
tools/check_encodings.py import them. Line numbers count from 1; columns
count bytes from 0, so a description at column 8 follows eight bytes of
mnemonic and spaces. Texts are given here as characters; the checkers take
their GBK bytes.
"""

SIZE = 11568  # bytes
LINE_COUNT = 223

# Lines 1 to 223, in order.
MNEMONICS = """
MOV MOVSX MOVZX PUSH POP PUSHA POPA PUSHAD POPAD BSWAP XCHG CMPXCHG XADD XLAT
IN OUT LEA LDS LES LFS LGS LSS LAHF SAHF PUSHF POPF PUSHD POPD
ADC INC AAA DAA SUB SBB DEC NEG CMP AAS DAS MUL IMUL AAM DIV IDIV AAD CBW CWD
CWDE CDQ
AND OR XOR NOT TEST SHL SAL SHR SAR ROL ROR RCL RCR
MOVS CMPS SCAS LODS STOS REP REPE/REPZ REPNE/REPNZ REPC REPNC
JMP CALL RET/RETF JA/JNBE JAE/JNB JB/JNAE JBE/JNA JG/JNLE JGE/JNL JL/JNGE
JLE/JNG JE/JZ JNE/JNZ JC JNC JNO JNP/JPO JNS JO JP/JPE JS LOOP LOOPE/LOOPZ
LOOPNE/LOOPNZ JCXZ JECXZ
INT INTO IRET
HLT WAIT ESC LOCK NOP STC CLC CMC STD CLD STI CLI
DW PROC ENDP SEGMENT ASSUME ENDS END
CLC CMC STC CLD STD CLI STI NOP HLT WAIT ESC LOCK
FINIT FCLEX FDISI FENI WAIT FWAIT FNOP FXCH FXCH FSTSW FSTSW FLDCW FSTCW FLDENV
FSTENV FRSTOR FSAVE FFREE FDECSTP FINCSTP FSETPM FLDZ FLD1 FLDPI FLDL2T FLDL2E
FLDLG2 FLDLN2 FLD FLD FLD FILD FILD FILD FBLD FST FST FIST FIST FSTP FSTP FSTP
FISTP FISTP FISTP FBSTP FCMOVB FCMOVBE FCMOVE FCMOVNB FCMOVNBE FCMOVNE FCMOVNU
FCMOVU FCOM FCOMI FCOMIP FCOM FCOM FICOM FICOM FICOMP FICOMP FTST FUCOM FUCOMP
FUCOMPP FXAM
FADD FADDP FIADD FSUB FSUBP FSUBR FSUBRP FISUB FISUBR FMUL FMULP FIMUL FDIV
FDIVP FDIVR FDIVRP FIDIV FIDIVR FCHS FABS FSQRT FSCALE FRNDINT
""".split()
DISTINCT_MNEMONICS = 194
REPEATED_MNEMONICS = 23  # mnemonics that stand in more than one record
RECORDS_OF_REPEATED = 52  # the records of those

# (first line, last line, description column)
BLOCKS = [(1, 67, 8), (68, 93, 12), (94, 98, 16), (99, 120, 12),
          (121, 132, 8), (133, 200, 22), (201, 223, 22)]
FLOAT_TABLE = range(133, 201)  # may put an operand before the column
PROSE = range(201, 224)  # full-width punctuation instead of "," and "."
EMPTY_DESCRIPTIONS = [205, 207, 208, 209, 211, 212, 214, 215, 216, 217, 218]
GAP = range(1, 19)  # spaces between a mnemonic and what follows it
SHORTEST_LINE_SIZE = 7  # a mnemonic alone
LONGEST_LINE, LONGEST_LINE_SIZE = 222, 283

# (line, column, text from that column up to the two trailing spaces,
#  field 2 when it is not the text itself)
QUOTED_ROWS = [
    (1, 8, '传送字或字节.', None),
    (2, 8, '先符号扩展,再传送.', None),
    (12, 8, '比较并交换操作数.(累加器AL/AX/EAX与第一个操作数比较)', None),
    (15, 8, 'I/O端口输入. ( 语法: IN   累加器,    {端口号│DX} )',
     'I/O端口输入.(语法:IN累加器,{端口号│DX})'),
    (30, 8, '加 1.', '加1.'),
    (36, 8, '求补(以    0 减之).', '求补(以0减之).'),
    (70, 12, '当ZF=0或比较结果不相等,且CX/ECX<>0时重复', None),
    (96, 16, 'CX不为零且标志Z=0时循环.', None),
    (103, 12, '当芯片引线TEST为高电平时使CPU进入等待状态.', None),
    (108, 12, '清进位标志位.', None),
    (121, 8, '进位位置0指令', None),
    (130, 8, '等待', None),
    (133, 22, '初始化浮点部件                  机器码  9B DB E3', '初始化浮点部件机器码9BDBE3'),
    (137, 22, '同步CPU和FPU                    机器码  9B', '同步CPU和FPU机器码9B'),
    (141, 5, 'ST(i)            交换ST(0)和ST(i)                机器码  D9 C1iii',
     'ST(i)交换ST(0)和ST(i)机器码D9C1iii'),
    (161, 7, 'real4 ptr mem  装入mem的单精度浮点数             机器码  D9 mm000mmm',
     'real4ptrmem装入mem的单精度浮点数机器码D9mm000mmm'),
    (205, 5, '', ''),
    (223, 22, '这个指令是把 ST 的数值舍入成整数，FPU    提供四种舍入方式，由 FPU 的控制字组'
     '(control    word)中的 RC 两个位决定',
     '这个指令是把ST的数值舍入成整数，FPU提供四种舍入方式，由FPU的控制字组(controlword)中的RC两个位决定'),
]

# The ASCII marks descriptions use besides letters, digits and the space;
# every one of them occurs in some description.
PUNCTUATION = '!"()*+,-./:;<=>[]^{}'
PROSE_SYMBOLS = ['，', '。']  # only in the PROSE lines, and in some of them
PLACED_SYMBOLS = {'│': [15, 16], 'π': [156], '"': [90, 93]}  # exactly these lines
CHINESE_COUNT = 2096  # double-byte characters besides the symbols above

FULL_STOP_LINES = range(1, 133)  # of these lines, FULL_STOPS end in "."
FULL_STOPS = 98
SHORT_WORDING = range(121, 133)  # the second, short wording: no full stops

# The floating-point table: an operand (from the mnemonic to column 22), the
# description proper at column 22, "机器码" and the encoding.
OPERANDS = ['ST(i)', 'ax', 'mem', 'word ptr mem', 'dword ptr mem', 'qword ptr mem',
            'real4 ptr mem', 'real8 ptr mem', 'real10 ptr mem', 'tbyte ptr mem']
MEMORY_OPERAND_END = 20
OPERAND_END_LIMIT = 21
FLOAT_DESCRIPTION_COLUMN = 22
MACHINE_CODE = '机器码'
MACHINE_CODE_COLUMNS = range(52, 59)

